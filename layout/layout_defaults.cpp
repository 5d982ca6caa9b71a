/*
 * Fills the gaps of a layout document in place and derives the list of its sections.
 * _ensure_layout_defaults adds what is absent and keeps what is there, then applies the profile
 * texts and, for some layouts, the element repair. _build_layout_elements runs that completion
 * first and then copies section settings out, relying on the keys it added. The const offset
 * reader adds nothing, so it needs a layout that has been completed already.
 */
#include "layout/layout_defaults.h"

#include "core/user_error.h"
#include "layout/layout_numbers.h"
#include "layout/ruvo_repair.h"
#include "storage/json_text.h"

#include <string>

namespace zelvor {

// Each key here gets a default in `section_visibility`. The order is also that of the list from
// _build_layout_elements, which makes the barcode keys from their index, so a renamed barcode key
// must change in both places.
const std::array<const char*, 14> EDITABLE_SECTION_KEYS = {
    "logo",           "sender",          "receiver",           "line",
    "table_product",  "table_ean_block", "table_batch_block",  "table_weight_block",
    "table_order_block", "table_qty_block", "table_date_block", "barcode_block_1",
    "barcode_block_2", "barcode_block_3"};

// Drives both the default offsets and the table blocks of _build_layout_elements, so a key added
// here gets both.
const std::array<const char*, 7> TABLE_SECTION_KEYS = {
    "table_product",     "table_ean_block", "table_batch_block", "table_weight_block",
    "table_order_block", "table_qty_block", "table_date_block"};

namespace {

// Only absence counts: a key holding null is present and keeps its null. This is what lets a
// repeated completion leave stored settings alone.
void add(Json& object, const std::string& key, Json value)
{
    if (!object.contains(key))
        object[key] = std::move(value);
}

[[noreturn]] void wrong_kind(const std::string& where, const char* wanted, const Json& value)
{
    throw UserError("Niepoprawny układ etykiety: „" + where + "” musi być " + wanted + ", a jest " +
                    json_kind_name(value) + ".");
}

// The member `key` of `object` (added as an empty object when absent); it must be an object.
Json& object_member(Json& object, const std::string& key, const std::string& where)
{
    // The default goes in before the lookup, so the kind check below sees either the new empty
    // object or the stored value. The result refers into the document, and what callers add to it
    // lands there.
    add(object, key, Json::object());
    Json& member = object[key];
    if (!member.is_object())
        wrong_kind(where, "obiektem JSON", member);
    return member;
}

Json& checked_layout(Json& layout)
{
    if (!layout.is_object())
        throw UserError("Niepoprawny układ etykiety: oczekiwano obiektu JSON, a jest " + json_kind_name(layout) +
                        ".");
    return layout;
}

// The entry of a table section key in `section_offsets`, with both coordinates.
Json& table_section_offset(Json& layout, const std::string& section_key)
{
    // Goes down one level at a time, so an error names the exact place, such as
    // table.section_offsets.table_qty_block. Missing levels are created on the way.
    Json& table = object_member(layout, "table", "table");
    Json& offsets = object_member(table, "section_offsets", "table.section_offsets");
    Json& entry = object_member(offsets, section_key, "table.section_offsets." + section_key);
    add(entry, "x", 0);
    add(entry, "y", 0);
    return entry;
}

}  // namespace

Json& _ensure_layout_defaults(Json& layout, const RuvoContext& context)
{
    checked_layout(layout);
    // This loop only adds missing members. A present one of the wrong kind passes here and is
    // rejected where object_member opens it.
    for (const char* key : {"logo", "sender", "receiver", "line", "table", "barcode", "fonts", "colors", "texts",
                            "section_visibility"})
        add(layout, key, Json::object());
    add(layout, "mode", "classic_table");
    add(layout, "free_texts", Json::array());
    add(layout, "elements", Json::array());
    add(layout, "background_image_path", "");

    add(object_member(layout, "logo", "logo"), "scale", 1.0);

    Json& visibility = object_member(layout, "section_visibility", "section_visibility");
    for (const char* key : EDITABLE_SECTION_KEYS)
        add(visibility, key, true);

    Json& line = object_member(layout, "line", "line");
    add(line, "x1_offset", 0);
    add(line, "x2_offset", 0);

    for (const char* key : TABLE_SECTION_KEYS)
        table_section_offset(layout, key);

    Json& barcode = object_member(layout, "barcode", "barcode");
    // The suffix gives each of the three barcodes its own flat keys: barcode 2 has offset_x_2,
    // target_width_2 and so on.
    for (const char* index : {"1", "2", "3"}) {
        const std::string suffix = std::string("_") + index;
        add(barcode, "offset_x" + suffix, 0);
        add(barcode, "offset_y" + suffix, 0);
        add(barcode, "hri_offset_x" + suffix, 0);
        add(barcode, "hri_offset_y" + suffix, 0);
        add(barcode, "target_width" + suffix, 560);
        add(barcode, "target_height" + suffix, 110);
    }
    add(barcode, "code_set", "B");
    add(barcode, "whole_modules", false);
    add(barcode, "fnc1_after_variable", true);

    // Comes after the section objects have been added, and before the mode is read for the repair
    // below.
    _apply_profile_text_defaults(context, layout);

    // The mode may be of any kind, as only its absence was handled above; the string test must
    // come first because get_ref throws on another kind.
    const Json& mode = layout["mode"];
    if (mode.is_string() && mode.get_ref<const std::string&>() == "elements" && context.holds_for(&layout))
        repair_ruvo_elements(layout);
    return layout;
}

// Captures the context from the state for this one call. A caller that completes several layouts
// under one state can capture it once and use the other overload.
Json& _ensure_layout_defaults(const AppState& state, Json& layout)
{
    return _ensure_layout_defaults(layout, capture_ruvo_context(state));
}

// Each config is a copy, so changing it doesn't alter the layout. The layout itself does change,
// through the completion on the next line.
std::vector<LayoutElement> _build_layout_elements(Json& layout, const RuvoContext& context)
{
    _ensure_layout_defaults(layout, context);
    std::vector<LayoutElement> sections;
    sections.push_back({"logo", "image", layout["logo"]});
    sections.push_back({"sender", "multiline_text", layout["sender"]});
    sections.push_back({"receiver", "multiline_text", layout["receiver"]});
    sections.push_back({"line", "line", layout["line"]});
    for (const char* key : TABLE_SECTION_KEYS) {
        const auto [x, y] = _get_table_section_offset(layout, key);
        Json config = Json::object();
        config["offset_x"] = x;
        config["offset_y"] = y;
        sections.push_back({key, "table_block", std::move(config)});
    }
    const Json& barcode = layout["barcode"];
    for (int index = 1; index <= 3; ++index) {
        // Appended rather than "literal" + a temporary: g++ 12 at -O3 warns falsely inside that operator.
        const std::string suffix = std::string("_").append(std::to_string(index));
        Json config = Json::object();
        config["index"] = index;
        // The suffix is dropped on the way out: offset_x_2 becomes offset_x in the config with
        // index 2. Reading through the const reference adds no keys, so these must exist already,
        // which the completion above ensures.
        for (const char* key : {"offset_x", "offset_y", "hri_offset_x", "hri_offset_y", "target_width",
                                "target_height"})
            config[key] = barcode[key + suffix];
        sections.push_back({"barcode_block" + suffix, "barcode", std::move(config)});
    }
    return sections;
}

// Visible is the default: a section is hidden only by a present value that is_blank_json counts as
// blank. Unlike most readers here, it accepts a layout that was not completed.
bool _is_section_visible(const Json& layout, std::string_view section_key)
{
    if (!layout.is_object())
        return true;
    const auto visibility = layout.find("section_visibility");
    if (visibility == layout.end())
        return true;
    if (!visibility->is_object())
        wrong_kind("section_visibility", "obiektem JSON", *visibility);
    const auto value = visibility->find(section_key);
    return value == visibility->end() || !is_blank_json(*value);
}

// Called on a mutable layout, this adds the section's missing entry and coordinates before reading
// them. The pair holds copies, and the values are not checked to be numbers.
std::pair<Json, Json> _get_table_section_offset(Json& layout, std::string_view section_key)
{
    const Json& entry = table_section_offset(checked_layout(layout), std::string(section_key));
    return {entry["x"], entry["y"]};
}

std::pair<Json, Json> _get_table_section_offset(const Json& layout, std::string_view section_key)
{
    // Nothing can be added to a const layout, so a missing level or coordinate is a UserError
    // naming its key.
    const Json& table = required_layout_member(layout, "table");
    const Json& entry = required_layout_member(required_layout_member(table, "section_offsets"), section_key);
    return {required_layout_member(entry, "x"), required_layout_member(entry, "y")};
}

}  // namespace zelvor
