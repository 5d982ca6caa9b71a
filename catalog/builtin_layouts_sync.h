#pragma once
// Rebuilds every ruvo layout from the built-in preset at start-up.

#include "storage/app_state.h"

namespace zelvor {

// The rebuild in memory only; true when a layout was replaced or added.
bool _rebuild_ruvo_layouts(AppState& state);
// The rebuild; writes layouts.json only when a layout was replaced or added.
void _synchronize_builtin_layouts(AppState& state);

}  // namespace zelvor
