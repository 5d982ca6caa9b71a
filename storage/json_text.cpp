#include "storage/json_text.h"

#include <QString>

namespace zelvor {

std::string trimmed_text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
}

std::string trimmed_lower_text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .trimmed()
        .toLower()
        .toStdString();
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

}  // namespace zelvor
