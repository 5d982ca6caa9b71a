#pragma once
// The one error type whose message the operator reads: Polish, UTF-8,
// shown as it stands in the "Błąd" box or on standard error.

#include <stdexcept>
#include <string>

namespace zelvor {

class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zelvor
