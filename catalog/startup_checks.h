#pragma once
// What can make start-up refuse a store, checked before start-up rewrites any of them.

#include "storage/app_state.h"

namespace zelvor {

// Reads both stores and runs, in memory, every step of start-up that can refuse
// one: their shapes, the ruvo rebuild and the completion of the layouts that the
// built-in profile files restate. Writes nothing; UserError naming the file.
// The recipient store is read through the state, as the start-up's one reading.
void check_stores_before_start_up(const AppState& state);

}  // namespace zelvor
