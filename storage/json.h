#pragma once
// The JSON type of every stored document: member order survives reading and writing.

#include <nlohmann/json.hpp>

namespace zelvor {

using Json = nlohmann::ordered_json;

}  // namespace zelvor
