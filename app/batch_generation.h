#pragma once
// What "Generuj" computes, without a window.

#include "core/gs1_core.h"
#include "storage/app_state.h"

#include <functional>

namespace zelvor {

// The form's batch (in the ruvo context the batch comes from the serial field),
// checked whole, the symbols of the recipient's layout with it (GS1's AI rules
// and associations), its labels made only when asked for; the first conversion,
// batch or GS1 rule error is raised.
LabelBatch label_batch_from_form(AppState& state);

// The form's batch through generate_labels into last_generated_labels, checked
// as label_batch_from_form checks it. A failing conversion, generation or
// check leaves the current labels as they were.
void generate_labels_from_form(AppState& state);

// Labels on demand, as both print modes take them: `generate` (the window's own
// action, which reports its failures itself; empty: generate_labels_from_form,
// which throws) when there are none yet; NoLabelsToPrint when there still are none.
void ensure_labels_for_printing(AppState& state, const std::function<void(AppState&)>& generate);

}  // namespace zelvor
