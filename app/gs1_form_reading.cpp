#include "app/gs1_form_reading.h"

#include "app/form_rows.h"

namespace zelvor {

Gs1FormReading gs1_form_reading(const AppState& state)
{
    Gs1FormReading reading;
    for (const auto& [key, label] : form_row_labels(state))
        reading.row_labels[key] = label;
    // Taken once, so that a whole run reads its dates in one window.
    reading.current_year = state.gs1_current_year ? *state.gs1_current_year : Gs1FormReading().year();
    return reading;
}

}  // namespace zelvor
