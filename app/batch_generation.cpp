#include "app/batch_generation.h"

#include "core/form_values.h"
#include "render/print/print_job.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

namespace {

LabelInput label_input_from_form(AppState& state)
{
    RecipientStoreReading reading(state);
    return build_label_input_from_form(state.form, _is_ruvo_template_context(state, nullptr));
}

}  // namespace

LabelBatch label_batch_from_form(AppState& state)
{
    return LabelBatch(label_input_from_form(state));
}

void generate_labels_from_form(AppState& state)
{
    state.last_generated_labels = generate_labels(label_input_from_form(state));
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
