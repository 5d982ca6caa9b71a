#include "app/batch_generation.h"

#include "app/current_print_context.h"
#include "app/gs1_form_reading.h"
#include "app/gs1_rule_check.h"
#include "core/form_values.h"
#include "render/print/print_job.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

namespace {

LabelInput label_input_from_form(AppState& state)
{
    return build_label_input_from_form(state.form, _is_ruvo_template_context(state, nullptr), gs1_form_reading(state));
}

// The symbols the recipient's layout draws, held to the GS1 rules with the
// first pallet's label, before anything is drawn or sent.
void check_layout_symbols_for(AppState& state, const GeneratedLabel& first)
{
    require_gs1_layout_symbols(make_print_context(state, QImage()), first);
}

}  // namespace

LabelBatch label_batch_from_form(AppState& state)
{
    RecipientStoreReading reading(state);
    LabelBatch batch(label_input_from_form(state));
    check_layout_symbols_for(state, batch.label(0));
    return batch;
}

void generate_labels_from_form(AppState& state)
{
    RecipientStoreReading reading(state);
    std::vector<GeneratedLabel> labels = generate_labels(label_input_from_form(state));
    check_layout_symbols_for(state, labels.front());
    state.last_generated_labels = std::move(labels);
}

void ensure_labels_for_printing(AppState& state, const std::function<void(AppState&)>& generate)
{
    if (state.last_generated_labels.empty()) {
        if (generate)
            generate(state);
        else
            generate_labels_from_form(state);
    }
    if (state.last_generated_labels.empty())
        throw NoLabelsToPrint();
}

}  // namespace zelvor
