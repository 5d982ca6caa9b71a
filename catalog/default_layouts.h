#pragma once
// The built-in contents of layouts.json: two classic table layouts,
// `kelvardin_a5` then `kelvardin_a5_test`, keys in stored order.

#include "storage/json.h"

namespace zelvor {

extern const Json DEFAULT_LAYOUTS;

}  // namespace zelvor
