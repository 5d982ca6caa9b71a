#include "core/decimal.h"

#include "core/text.h"

#include <cstdlib>

namespace zelvor {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this are refused rather than stored: no weight is read from
// them, and the decimal point and fraction length can then never overflow.
constexpr std::int64_t MAX_EXPONENT_MAGNITUDE = 100'000'000'000'000'000;  // 1e17

// Longer runs of zeros are written in scientific form, so that a number like
// 1e999999999 never becomes a gigabyte of text.
constexpr std::int64_t MAX_PLAIN_ZEROS = 4096;

std::string strip_leading_zeros(std::string digits)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return "0";
    digits.erase(0, first);
    return digits;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view raw_text)
{
    const std::string text = trim(raw_text);
    std::size_t pos = 0;
    Decimal result;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        result.negative = text[pos] == '-';
        ++pos;
    }
    std::string digits;
    std::size_t integer_digits = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        digits.push_back(text[pos++]);
        ++integer_digits;
    }
    std::size_t fraction_digits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && is_digit(text[pos])) {
            digits.push_back(text[pos++]);
            ++fraction_digits;
        }
    }
    if (integer_digits + fraction_digits == 0)
        return std::nullopt;

    std::int64_t exponent = 0;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        bool exponent_negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            exponent_negative = text[pos] == '-';
            ++pos;
        }
        if (pos >= text.size() || !is_digit(text[pos]))
            return std::nullopt;
        while (pos < text.size() && is_digit(text[pos])) {
            exponent = exponent * 10 + (text[pos++] - '0');
            if (exponent > MAX_EXPONENT_MAGNITUDE)
                return std::nullopt;
        }
        if (exponent_negative)
            exponent = -exponent;
    }
    if (pos != text.size())
        return std::nullopt;

    if (fraction_digits > static_cast<std::size_t>(MAX_EXPONENT_MAGNITUDE))
        return std::nullopt;
    result.coefficient = strip_leading_zeros(std::move(digits));
    result.exponent = exponent - static_cast<std::int64_t>(fraction_digits);
    return result;
}

Decimal Decimal::from_integer(std::int64_t value)
{
    Decimal result;
    result.negative = value < 0;
    // Through the unsigned magnitude, so that the most negative value works too.
    std::uint64_t magnitude = result.negative ? 0 - static_cast<std::uint64_t>(value)
                                              : static_cast<std::uint64_t>(value);
    result.coefficient = std::to_string(magnitude);
    return result;
}

std::string Decimal::to_plain_string() const
{
    std::string out = negative ? "-" : "";
    // Any int64 exponent a caller can store is handled: the comparisons and the
    // adjusted exponent below work on unsigned magnitudes, which cannot overflow.
    const std::uint64_t size = coefficient.size();
    const std::int64_t power = exponent;
    const std::uint64_t power_magnitude = power < 0 ? 0 - static_cast<std::uint64_t>(power)
                                                    : static_cast<std::uint64_t>(power);
    const std::uint64_t max_zeros = static_cast<std::uint64_t>(MAX_PLAIN_ZEROS);
    const bool too_many_zeros = power >= 0 ? power_magnitude > max_zeros
                                           : power_magnitude > size && power_magnitude - size > max_zeros;
    if (is_zero() && power >= 0) {
        out += "0";
    } else if (too_many_zeros) {
        out += coefficient.substr(0, 1);
        if (coefficient.size() > 1) {
            out += '.';
            out.append(coefficient, 1);
        }
        // adjusted = power + size - 1, as a sign and a magnitude (size >= 1).
        const std::uint64_t digits_after_first = size > 0 ? size - 1 : 0;
        bool adjusted_negative = false;
        std::uint64_t magnitude = 0;
        if (power >= 0) {
            magnitude = power_magnitude + digits_after_first;  // both below 2^63: no wrap
        } else if (power_magnitude > digits_after_first) {
            adjusted_negative = true;
            magnitude = power_magnitude - digits_after_first;
        } else {
            magnitude = digits_after_first - power_magnitude;
        }
        out += adjusted_negative ? "E-" : "E+";
        out += std::to_string(magnitude);
    } else if (power >= 0) {
        out += coefficient;
        out.append(static_cast<std::size_t>(power), '0');
    } else if (power_magnitude < size) {
        const auto point = static_cast<std::size_t>(size - power_magnitude);
        out.append(coefficient, 0, point);
        out += '.';
        out.append(coefficient, point);
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(power_magnitude - size), '0');
        out += coefficient;
    }
    return out;
}

}  // namespace zelvor
