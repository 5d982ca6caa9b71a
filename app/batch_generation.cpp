#include "app/batch_generation.h"

#include "core/form_values.h"
#include "core/gs1_core.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

void generate_labels_from_form(AppState& state)
{
    RecipientStoreReading reading(state);
    const LabelInput input = build_label_input_from_form(state.form, _is_ruvo_template_context(state, nullptr));
    state.last_generated_labels = generate_labels(input);
}

}  // namespace zelvor
