#include "storage/json_text.h"

#include "core/text.h"

#include <QChar>
#include <QList>
#include <QString>

#include <cstdint>

namespace zelvor {

namespace {

// Unicode's "cased" letters: upper, lower and title case.
bool is_cased(char32_t c)
{
    return QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c);
}

// Characters that lower-casing looks through when it decides on a final sigma:
// marks, format characters, modifiers and the in-word punctuation.
bool is_case_ignorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    switch (c) {
    case 0x27: case 0x2E: case 0x3A: case 0xB7: case 0x387: case 0x55F: case 0x5F4: case 0x2018:
    case 0x2019: case 0x2024: case 0x2027: case 0xFE13: case 0xFE52: case 0xFE55: case 0xFF07:
    case 0xFF0E: case 0xFF1A:
        return true;
    default:
        return false;
    }
}

// A capital sigma that ends a word becomes the final form: after a cased letter,
// and not before one (case-ignorable characters in between are looked through).
bool is_final_sigma(const QList<uint>& text, qsizetype at)
{
    qsizetype before = at - 1;
    while (before >= 0 && is_case_ignorable(text[before]))
        --before;
    if (before < 0 || !is_cased(text[before]))
        return false;
    qsizetype after = at + 1;
    while (after < text.size() && is_case_ignorable(text[after]))
        ++after;
    return after == text.size() || !is_cased(text[after]);
}

}  // namespace

std::string lower_text(std::string_view text)
{
    constexpr char32_t CAPITAL_SIGMA = 0x3A3;
    constexpr char32_t FINAL_SIGMA = 0x3C2;
    const QList<uint> code_points =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
    QString lowered;
    for (qsizetype i = 0; i < code_points.size(); ++i) {
        const char32_t c = code_points[i];
        if (c == CAPITAL_SIGMA && is_final_sigma(code_points, i))
            lowered += QString::fromUcs4(&FINAL_SIGMA, 1);
        else
            lowered += QString::fromUcs4(&c, 1).toLower();
    }
    return lowered.toStdString();
}

// Trimmed as the label data trims, so that a name and an order number lose the same characters.
std::string trimmed_text(std::string_view text)
{
    const std::string trimmed = trim(text);
    return QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())).toStdString();
}

std::string trimmed_lower_text(std::string_view text)
{
    return lower_text(trim(text));
}

std::string json_as_text(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string member_text(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it == object.end() ? std::string() : json_as_text(*it);
}

std::string json_kind_name(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::object: return "obiekt";
    case Json::value_t::array: return "tablica";
    case Json::value_t::string: return "tekst";
    case Json::value_t::boolean: return "wartość logiczna";
    case Json::value_t::null: return "null";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "liczba";
    default: return "nieznany rodzaj wartości";
    }
}

bool is_blank_json(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return true;
    case Json::value_t::boolean: return !value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>() == 0;
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>() == 0;
    case Json::value_t::number_float: return value.get<double>() == 0.0;
    case Json::value_t::string: return value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return value.empty();
    default: return false;
    }
}

}  // namespace zelvor
