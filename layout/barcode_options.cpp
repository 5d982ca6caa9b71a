#include "layout/barcode_options.h"

#include "core/user_error.h"
#include "storage/json_text.h"

namespace zelvor {

namespace {

// The member of `barcode`, or nullptr when the layout has none.
const Json* barcode_member(const Json& layout, const char* key)
{
    if (!layout.is_object())
        return nullptr;
    const auto barcode = layout.find("barcode");
    if (barcode == layout.end() || !barcode->is_object())
        return nullptr;
    const auto member = barcode->find(key);
    return member == barcode->end() ? nullptr : &*member;
}

std::string shown_value(const Json& value)
{
    if (value.is_string())
        return "„" + value.get<std::string>() + "”";
    return json_kind_name(value);
}

}  // namespace

Code128CodeSet layout_code_set(const Json& layout)
{
    const Json* value = barcode_member(layout, "code_set");
    if (value == nullptr)
        return Code128CodeSet::b;
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (text == "B")
            return Code128CodeSet::b;
        if (text == "auto")
            return Code128CodeSet::automatic;
    }
    throw UserError("Niepoprawny układ etykiety: „barcode.code_set” musi być „B” albo „auto”, a jest " +
                    shown_value(*value) + ".");
}

bool layout_whole_modules(const Json& layout)
{
    const Json* value = barcode_member(layout, "whole_modules");
    if (value == nullptr)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    throw UserError("Niepoprawny układ etykiety: „barcode.whole_modules” musi być true albo false, a jest " +
                    shown_value(*value) + ".");
}

}  // namespace zelvor
