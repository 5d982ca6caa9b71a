#pragma once
// What "Generuj" computes, without a window.

#include "core/gs1_core.h"
#include "storage/app_state.h"

namespace zelvor {

// The form's batch (in the ruvo context the batch comes from the serial field),
// checked whole, its labels made only when asked for; the first conversion or
// batch error is raised.
LabelBatch label_batch_from_form(AppState& state);

// The form's batch through generate_labels into last_generated_labels. A failing
// conversion or generation leaves the current labels as they were.
void generate_labels_from_form(AppState& state);

}  // namespace zelvor
