#pragma once
// Deep comparison of documents as values: the members of an object compare
// without regard to their order (member order only matters for the file text),
// numbers compare by value (1 equals 1.0).

#include "storage/json.h"

namespace zelvor {

bool json_equal(const Json& a, const Json& b);

}  // namespace zelvor
