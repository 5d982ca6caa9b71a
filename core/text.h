#pragma once
// UTF-8 text helpers that need no toolkit.

#include <string>
#include <string_view>

namespace zelvor {

// Drops leading and trailing white space (ASCII and Unicode spaces alike).
std::string trim(std::string_view text);

}  // namespace zelvor
