#pragma once
// The layout of a recipient, completed in the memory copy of the store.

#include "storage/app_state.h"

#include <optional>

namespace zelvor {

// Both complete the stored layout in place and hand out a copy of it: a
// reference into `layouts` would dangle after the next added template.
// UserError "Brak szablonów w data/layouts.json" for an empty store.
Json _get_layout(AppState& state, const Json* recipient);
std::optional<Json> _get_current_layout_for_edit(AppState& state);

}  // namespace zelvor
