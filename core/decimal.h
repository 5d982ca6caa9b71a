#pragma once
// Exact base-ten number for weights: value = sign * coefficient * 10^exponent.
// No floating point ever touches a weight.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvor {

struct Decimal {
    bool negative = false;
    std::string coefficient = "0";  // decimal digits, no leading zeros except a lone "0"
    std::int64_t exponent = 0;

    // Reads optional blanks, an optional sign, digits with an optional
    // fraction after a point (".5" and "5." included) and an optional
    // exponent ("1e3", "2E-1"), optional blanks. Nothing else is accepted.
    static std::optional<Decimal> parse(std::string_view text);
    static Decimal from_integer(std::int64_t value);

    bool is_zero() const { return coefficient == "0"; }
    // Plain positional form, for messages and round trips ("527.5", "-0.004").
    std::string to_plain_string() const;
};

}  // namespace zelvor
