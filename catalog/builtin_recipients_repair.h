#pragma once
// Keeps the two built-in recipients present with their fixed fields and templates.

#include "storage/app_state.h"

namespace zelvor {

// Writes recipients.json only when it changed something.
void _repair_known_template_mappings(AppState& state);

}  // namespace zelvor
