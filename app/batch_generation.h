#pragma once
// What "Generuj" computes, without a window.

#include "storage/app_state.h"

namespace zelvor {

// The form's LabelInput (in the ruvo context the batch comes from the serial
// field) through generate_labels into last_generated_labels. A failing
// conversion or generation leaves the current labels as they were.
void generate_labels_from_form(AppState& state);

}  // namespace zelvor
