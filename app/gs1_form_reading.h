#pragma once
// What the GS1 checks of the form's values read from the run-time state.

#include "core/gs1_field_values.h"
#include "storage/app_state.h"

namespace zelvor {

// The rows' labels as the form shows them for the current recipient, and the
// year of GS1's century window (the state's own year, else the clock's).
Gs1FormReading gs1_form_reading(const AppState& state);

}  // namespace zelvor
