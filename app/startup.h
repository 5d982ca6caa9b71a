#pragma once
// The storage side of start-up, as the window and the command-line program run it.

#include "storage/app_state.h"

namespace zelvor {

// Creates missing stores, loads and repairs them, rebuilds the ruvo layouts and
// merges the profile files. UserError (naming the file) for a store that can't be
// read; such a file is left exactly as it was.
AppState start_up(const DataPaths& paths);
// The same into `state`, inside whatever store reading the caller holds on it.
void start_up_into(AppState& state, const DataPaths& paths);

}  // namespace zelvor
