#pragma once
// The layout of a recipient, completed in the memory copy of the store.

#include "storage/app_state.h"

namespace zelvor {

// UserError "Brak szablonów w data/layouts.json" for an empty store.
Json& _get_layout(AppState& state, const Json* recipient);
Json* _get_current_layout_for_edit(AppState& state);

}  // namespace zelvor
