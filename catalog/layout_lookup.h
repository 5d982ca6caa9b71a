#pragma once
// The layout of a recipient. The lookups are pure and hand out completed copies;
// the completion reaches the memory copy of the store only where an operation
// says so (the *_in_place functions: the selection and the print context).

#include "storage/app_state.h"

#include <optional>
#include <string>

namespace zelvor {

// The stored template that _get_layout uses for the recipient (or, without a
// record, for active_template_name): its own, the base one, or the first stored.
// UserError "Brak szablonów w data/layouts.json" for an empty store.
std::string resolved_layout_name(const AppState& state, const Json* recipient);
Json _get_layout(const AppState& state, const Json* recipient);
// The layout named by the current template name, or nothing when it isn't stored.
std::optional<Json> _get_current_layout_for_edit(const AppState& state);

// As _get_layout, and the stored layout itself is completed too, so the
// completion reaches layouts.json with the next write of the store.
Json complete_recipient_layout_in_place(AppState& state, const Json* recipient);
// Completes the layout of the current template name in the memory copy, when stored.
void complete_current_layout_in_place(AppState& state);

}  // namespace zelvor
