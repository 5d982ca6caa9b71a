/*
 * Converts register values between their stored and working forms: SSCC numbers and ranges, code
 * lists, form fields and times. SSCCs are handled as integers, where a prefix's base plus a serial
 * gives the first 17 digits and the check digit comes last. The JSON readers answer malformed text
 * with an empty result instead of throwing, and codes_template() and codes_of_template() are
 * inverses that let labels share one list of codes.
 */
#include "storage/journal_values.h"

#include "core/gs1_core.h"
#include "core/user_error.h"
#include "storage/journal.h"
#include "storage/json.h"

#include <QTime>

namespace zelvor::journal_values {

namespace {

constexpr const char* SSCC_PLACEHOLDER = "{sscc}";

// Fits std::int64_t up to an exponent of 18.
std::int64_t power_of_ten(std::size_t exponent)
{
    std::int64_t value = 1;
    for (std::size_t i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return;
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // isn't replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// Restores the leading zeros that an integer loses: 1234 becomes fourteen zeros followed by 1234.
std::string sscc_text(std::int64_t value)
{
    std::string text = std::to_string(value);
    return std::string(text.size() < 18 ? 18 - text.size() : 0, '0') + text;
}

PrefixNumber prefix_number(std::string_view prefix_text)
{
    const std::string digits = digits_only(prefix_text);
    const std::optional<std::int64_t> last = last_serial_of_prefix(digits);
    if (!last) {
        build_sscc_18(prefix_text, 0);  // raises the label data's own message for this prefix
        throw UserError("sscc_prefix nie może być pusty.");
    }
    PrefixNumber number;
    // Shifts the prefix to the front of 17 digits: 5901234 has 7, so it is multiplied by 10^10 to
    // give 59012340000000000. The subtraction is unsigned and needs at most 17 digits.
    number.base = std::stoll(digits) * power_of_ten(17 - digits.size());
    number.last_serial = *last;
    return number;
}

// Covers all ten possible check digits, so none has to be computed: with base 59012340000000000,
// serials 5 to 7 give 590123400000000050 to 590123400000000079.
SsccBounds bounds_of(const PrefixNumber& prefix, std::int64_t first_serial, std::int64_t last_serial)
{
    return {(prefix.base + first_serial) * 10, (prefix.base + last_serial) * 10 + 9};
}

std::string codes_json(const std::vector<std::string>& codes)
{
    Json list = Json::array();
    for (const std::string& code : codes)
        list.push_back(code);
    // Invalid UTF-8 is replaced, as the default handler would throw.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<std::string> codes_from_json(const QString& text)
{
    std::vector<std::string> codes;
    if (text.isEmpty())
        return codes;
    const Json list = Json::parse(text.toStdString(), nullptr, false);
    if (!list.is_array())
        return codes;
    // An entry that isn't a string becomes an empty one, so the other codes keep their positions.
    for (const Json& code : list)
        codes.push_back(code.is_string() ? code.get<std::string>() : std::string());
    return codes;
}


std::optional<std::vector<std::string>> codes_template(const std::vector<std::string>& codes, const std::string& sscc)
{
    std::vector<std::string> shared = codes;
    for (std::string& code : shared) {
        // A code that already holds the placeholder can't be shared: codes_of_template() would
        // fill in an SSCC there too and return a different code.
        if (code.find(SSCC_PLACEHOLDER) != std::string::npos)
            return std::nullopt;
        replace_all(code, sscc, SSCC_PLACEHOLDER);
    }
    return shared;
}

std::vector<std::string> codes_of_template(std::vector<std::string> shared, const std::string& sscc)
{
    for (std::string& code : shared)
        replace_all(code, SSCC_PLACEHOLDER, sscc);
    return shared;
}

// Writes only the keys in FORM_FIELD_KEYS, while form_from_json() accepts any key with a string
// value.
std::string form_json(const FormValues& form)
{
    Json object = Json::object();
    for (std::string_view key : FORM_FIELD_KEYS)
        object[std::string(key)] = form_value(form, key);
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

FormValues form_from_json(const QString& text)
{
    FormValues form;
    const Json object = Json::parse(text.toStdString(), nullptr, false);
    if (!object.is_object())
        return form;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string())
            form[key] = value.get<std::string>();
    }
    return form;
}

// Text that isn't an ISO date gives an invalid QDateTime, so check isValid() before use.
QDateTime time_from_text(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

// Depends on the computer's time zone. For the end of a day take the next date's midnight, as a
// day with a clock change isn't 24 hours long.
std::int64_t local_midnight_ms(const QDate& date)
{
    return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch();
}

}  // namespace zelvor::journal_values
