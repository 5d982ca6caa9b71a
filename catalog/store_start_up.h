#pragma once
// The storage side of start-up, in its fixed order.

#include "storage/app_state.h"

namespace zelvor {

// Creates missing stores, checks them, loads the layouts, repairs the built-in
// recipients, rebuilds the ruvo layouts and merges the profile files, on one
// reading of recipients.json that the repair and the merge write back when they
// change it. UserError (naming the file) for a store that can't be read; such a
// file is left exactly as it was.
void start_up_stores(AppState& state);

}  // namespace zelvor
