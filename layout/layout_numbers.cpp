/*
 * Converts layout members to int or double, with a UserError naming the key when that can't be
 * done. The required and fallback readers differ only in how they treat absence; both pass a
 * present value to layout_int or layout_double, so its kind and range are judged in one place.
 */
#include "layout/layout_numbers.h"

#include "core/user_error.h"
#include "storage/json_text.h"

#include <cmath>
#include <limits>
#include <string>

namespace zelvor {

namespace {

std::string key_text(std::string_view key)
{
    return "„" + std::string(key) + "”";
}

}  // namespace

double layout_double(const Json& value, std::string_view key)
{
    if (!value.is_number())
        throw UserError("Niepoprawny układ etykiety: wartość klucza " + key_text(key) +
                        " musi być liczbą, a jest: " + json_kind_name(value) + ".");
    return value.get<double>();
}

int layout_int(const Json& value, std::string_view key)
{
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Unsigned values are compared as unsigned, since one above the signed 64-bit range would
        // turn negative in the other branch and could pass as a valid int.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return static_cast<int>(number);
        } else {
            const auto number = value.get<std::int64_t>();
            if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
                return static_cast<int>(number);
        }
    } else {
        // Cutting comes before the range test, so 2147483647.9 still fits, and -2.9 gives -2.
        // Infinity and NaN must be stopped here, because casting a double that int can't hold is
        // undefined.
        const double truncated = std::trunc(layout_double(value, key));
        if (std::isfinite(truncated) && truncated >= std::numeric_limits<int>::min() &&
            truncated <= std::numeric_limits<int>::max())
            return static_cast<int>(truncated);
    }
    throw UserError("Niepoprawny układ etykiety: wartość klucza " + key_text(key) + " jest poza zakresem.");
}

// Returns a reference into `object`, so the object must outlive its use. A parent that is not an
// object gives the same message as a missing key.
const Json& required_layout_member(const Json& object, std::string_view key)
{
    if (object.is_object()) {
        const auto it = object.find(key);
        if (it != object.end())
            return *it;
    }
    throw UserError("Niepoprawny układ etykiety: brak klucza " + key_text(key) + ".");
}

int required_layout_int(const Json& object, std::string_view key)
{
    return layout_int(required_layout_member(object, key), key);
}

double required_layout_double(const Json& object, std::string_view key)
{
    return layout_double(required_layout_member(object, key), key);
}

int layout_int_or(const Json& object, std::string_view key, int fallback)
{
    // A parent that is not an object gives the fallback, where required_layout_member would throw.
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    return it == object.end() ? fallback : layout_int(*it, key);
}

double layout_double_or(const Json& object, std::string_view key, double fallback)
{
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    return it == object.end() ? fallback : layout_double(*it, key);
}

}  // namespace zelvor
