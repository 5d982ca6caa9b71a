/*
 * Turns typed text into a Decimal or a 64-bit integer, or throws a UserError that quotes the text
 * as it was passed in. The weight reader leaves the syntax to Decimal::parse; the whole-number
 * reader trims, takes at most one sign and checks the digits itself. Neither applies limits of the
 * label data, so a negative quantity passes here.
 */
#include "core/number_readers.h"

#include "core/text.h"
#include "core/user_error.h"

#include <limits>
#include <string>

namespace zelvor {

namespace {

std::string quoted(std::string_view text) { return "„" + std::string(text) + "”"; }

// "Niepoprawna ilość na palecie: „x”" and its kin.
std::string field_error_opening(NumberField field, std::string_view text)
{
    switch (field) {
    case NumberField::weight: return "Niepoprawna waga netto: " + quoted(text);
    case NumberField::qty: return "Niepoprawna ilość na palecie: " + quoted(text);
    case NumberField::sscc_start: return "Niepoprawny start SSCC: " + quoted(text);
    case NumberField::pallets: return "Niepoprawna liczba palet: " + quoted(text);
    }
    return "Niepoprawna liczba: " + quoted(text);
}

}  // namespace

Decimal read_weight_field(std::string_view text)
{
    std::string with_points(text);
    // A comma byte cannot occur inside a multi-byte UTF-8 sequence, so replacing byte by byte
    // leaves other characters whole.
    for (char& c : with_points)
        if (c == ',')
            c = '.';
    if (std::optional<Decimal> weight = Decimal::parse(with_points))
        return *weight;
    throw UserError(field_error_opening(NumberField::weight, text) + ". Wpisz liczbę, np. 527,5.");
}

std::int64_t read_whole_number_field(std::string_view text, NumberField field)
{
    const std::string number = trim(text);
    std::size_t pos = 0;
    bool negative = false;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) {
        negative = number[pos] == '-';
        ++pos;
    }
    // Catches blank text as well as a lone sign, which would otherwise read as 0.
    if (pos == number.size())
        throw UserError(field_error_opening(field, text) + ". Wpisz liczbę całkowitą.");
    // Gathered as a negative number, whose range reaches one further than the positive one.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool out_of_range = false;
    for (; pos < number.size(); ++pos) {
        const char c = number[pos];
        if (c < '0' || c > '9')
            throw UserError(field_error_opening(field, text) + ". Wpisz liczbę całkowitą.");
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined. Division truncates
        // towards zero: at -922337203685477580 the digit 8 passes and lands exactly on the
        // minimum, while 9 makes the limit -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            out_of_range = true;
        else
            value = value * 10 - digit;
    }
    // The minimum has no positive counterpart: 9223372036854775808 is accepted only with a minus
    // sign, as negating it would overflow.
    if (out_of_range || (!negative && value == lowest))
        throw UserError(field_error_opening(field, text) + ". Liczba jest poza zakresem.");
    return negative ? value : -value;
}

}  // namespace zelvor
