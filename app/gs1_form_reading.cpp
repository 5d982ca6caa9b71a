#include "app/gs1_form_reading.h"

#include "app/form_rows.h"

namespace zelvor {

Gs1FormReading gs1_form_reading(const AppState& state)
{
    Gs1FormReading reading;
    for (const auto& [key, label] : form_row_labels(state))
        reading.row_labels[key] = label;
    reading.current_year = state.gs1_current_year.value_or(0);
    return reading;
}

}  // namespace zelvor
