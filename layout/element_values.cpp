#include "layout/element_values.h"

#include "core/gs1_field_values.h"
#include "core/text.h"
#include "core/user_error.h"
#include "layout/layout_numbers.h"
#include "storage/json_text.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace zelvor {

const std::array<const char*, 17> ELEMENT_SOURCE_OPTIONS = {
    "",    "zelvor_logo", "product",  "recipient_name", "recipient_address", "ean",
    "batch", "serial",    "weight",   "order",          "qty",               "date",
    "sscc_hri", "sscc_raw", "ean14",  "pallet_no",      "pallets_count"};

namespace {

std::string record_text(const Json* record, const char* key)
{
    if (record == nullptr || !record->is_object())
        return "";
    const auto it = record->find(key);
    if (it == record->end())
        return "";
    return json_as_text(*it);
}

bool all_ascii_digits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

DynamicValues _build_elements_dynamic_values(const GeneratedLabel& label, const Json* recipient,
                                             const FormValues& form)
{
    // The GTIN-14 that (02) carries; a GTIN the rules refuse (no symbol then
    // carries it) shows as "0" and its digits, the last 14 of them.
    std::string ean14;
    try {
        ean14 = gtin_to_gs1_02(form_value(form, "ean"));
    } catch (const Gs1RuleError&) {
        // Appended rather than "literal" + a temporary: g++ 12 at -O3 warns falsely inside that operator.
        ean14 = std::string("0").append(digits_only(trim(form_value(form, "ean"))));
        if (ean14.size() > 14)
            ean14 = ean14.substr(ean14.size() - 14);
    }

    DynamicValues values;
    values["product"] = form_value(form, "product");
    values["size"] = form_value(form, "size");
    values["ean"] = form_value(form, "ean");
    values["ean14"] = ean14;
    values["batch"] = form_value(form, "batch");
    values["serial"] = form_value(form, "serial");
    values["weight"] = form_value(form, "weight");
    values["order"] = form_value(form, "order");
    values["qty"] = form_value(form, "qty");
    values["date"] = form_value(form, "date");
    values["sscc_hri"] = label.sscc_hri;
    values["sscc_raw"] = label.sscc_raw;
    values["pallet_no"] = std::to_string(label.pallet_no);
    values["pallets_count"] = form_value(form, "pallets");
    values["recipient_name"] = record_text(recipient, "name");
    values["recipient_address"] = trim(record_text(recipient, "address"));
    return values;
}

std::string fill_element_template(std::string_view text, const DynamicValues& values)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            return std::string(text);  // a closing brace standing alone
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos)
            return std::string(text);  // an opening brace standing alone
        const std::string_view name = text.substr(i + 1, close - i - 1);
        // Format specifications, conversions, attributes and indexes are not
        // supported: such a placeholder leaves the template as stored.
        if (name.empty() || all_ascii_digits(name) ||
            name.find_first_of("{:!.[") != std::string_view::npos)
            return std::string(text);
        const auto value = values.find(name);
        if (value == values.end())
            return std::string(text);
        out += value->second;
        i = close + 1;
    }
    return out;
}

std::optional<std::string> _get_elements_text_value(const Json& element, const DynamicValues& values)
{
    if (!element.is_object())
        return std::nullopt;
    const auto text = element.find("text");
    if (text != element.end() && !text->is_null())
        return fill_element_template(json_as_text(*text), values);
    const auto source = element.find("source");
    if (source == element.end() || source->is_null())
        return std::nullopt;
    const std::string name = json_as_text(*source);
    if (name.empty())
        return std::nullopt;
    const auto value = values.find(name);
    if (value == values.end())
        return std::nullopt;
    return value->second;
}

int _get_element_barcode_index(const Json& element)
{
    const auto index = element.find("barcode_index");
    if (index == element.end() || is_blank_json(*index))
        return 1;
    if (index->is_string()) {
        // Hand-edited profiles may quote the index ("2"); such a text reads as its number.
        const std::string text = trim(index->get_ref<const std::string&>());
        const std::size_t first = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
        if (first < text.size() && all_ascii_digits(std::string_view(text).substr(first))) {
            long long value = 0;
            for (char c : std::string_view(text).substr(first))
                value = std::min(value * 10 + (c - '0'), 10000000000LL);  // beyond int either way
            if (text[0] == '-')
                value = -value;
            if (value == 0)
                return 1;
            if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                return static_cast<int>(value);
            throw UserError("Niepoprawny układ etykiety: wartość klucza „barcode_index” jest poza zakresem.");
        }
    }
    return layout_int(*index, "barcode_index");
}

std::string _resolve_barcode_profile(const Json& element, const Json& layout, const RuvoContext& ruvo)
{
    if (const auto profile = element.find("barcode_profile"); profile != element.end()) {
        std::string name = trim(json_as_text(*profile));
        if (!name.empty())
            return name;
    }
    if (!ruvo.holds_for(&layout))
        return "";
    switch (_get_element_barcode_index(element)) {
    case 1: return "ruvo_order";
    case 2: return "ruvo_top";
    case 3: return "ruvo_sscc_batch";
    default: return "";
    }
}

}  // namespace zelvor
