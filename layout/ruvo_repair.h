#pragma once
// Brings an elements layout of the ruvo customer that was stored in an older
// form into the form of the built-in preset. Part of the completion with defaults.

#include "storage/json.h"

namespace zelvor {

// Overwrites the fixed values of known element ids, inserts missing elements and
// drops the old text logo. A layout already in preset form is left unchanged.
void repair_ruvo_elements(Json& layout);

}  // namespace zelvor
