/*
 * Reads the barcode settings shared by a layout's symbols and leaves the document unchanged. The
 * three getters go through barcode_member, which hands back a pointer into the caller's document,
 * so nothing is copied or cached. An absent key gives the getter's own default, while a present
 * value that doesn't fit throws a UserError that also tells what was found.
 */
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
    // A `barcode` of another kind than object counts as absent, so the defaults apply. A member
    // that is present but null is still returned, and the getters then reject it.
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

bool layout_flag(const Json& layout, const char* key, bool absent)
{
    const Json* value = barcode_member(layout, key);
    if (value == nullptr)
        return absent;
    if (value->is_boolean())
        return value->get<bool>();
    throw UserError(std::string("Niepoprawny układ etykiety: „barcode.") + key +
                    "” musi być true albo false, a jest " + shown_value(*value) + ".");
}

}  // namespace

Code128CodeSet layout_code_set(const Json& layout)
{
    const Json* value = barcode_member(layout, "code_set");
    if (value == nullptr)
        return Code128CodeSet::b;
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // The match is exact: "b" or "Auto" ends in the error below.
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
    return layout_flag(layout, "whole_modules", false);
}

bool layout_fnc1_after_variable(const Json& layout)
{
    return layout_flag(layout, "fnc1_after_variable", true);
}

}  // namespace zelvor
