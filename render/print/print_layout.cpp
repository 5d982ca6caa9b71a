/*
 * Turns a layout's JSON into what a label is drawn with: a scale factor with its pixel sizes, then
 * colours, fonts and texts looked up by key. The scale comes first, since the blank drawing takes
 * its size from it. Lookups differ in how they meet a gap: colours and the default font fall back,
 * while page size, origin, texts and required fonts go through required_layout_member or
 * required_layout_double.
 */
#include "render/print/print_layout.h"

#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_numbers.h"
#include "storage/json_text.h"

#include <map>
#include <string>

namespace zelvor {

LabelDrawing blank_label_drawing(const PrintScale& ps)
{
    LabelDrawing drawing;
    drawing.width = ps.width;
    drawing.height = ps.height;
    return drawing;
}

PrintScale compute_print_scale(const Json& layout, int target_width, int target_height)
{
    const Json& page = required_layout_member(layout, "page");
    const double page_w = required_layout_double(page, "page_w");
    const double page_h = required_layout_double(page, "page_h");
    // Written as a negated comparison so that NaN is rejected too; a zero side would divide by
    // zero below.
    if (!(page_w > 0.0) || !(page_h > 0.0))
        throw UserError("Niepoprawny układ etykiety: wymiary strony („page_w”, „page_h”) muszą być dodatnie.");
    const Json& base = required_layout_member(layout, "base");
    PrintScale ps;
    // The smaller ratio lets both sides fit: an 800 x 1000 page in a 1600 x 2500 target gets
    // min(2, 2.5) = 2, so the image is 1600 x 2000.
    ps.scale = std::min(target_width / page_w, target_height / page_h);
    ps.width = static_cast<int>(std::trunc(page_w * ps.scale));
    ps.height = static_cast<int>(std::trunc(page_h * ps.scale));
    // A very long page can truncate to nothing on its short side: 10000 x 1 in 1000 x 1000 scales
    // by 0.1, giving height 0.
    if (ps.width < 1 || ps.height < 1)
        throw UserError("Niepoprawny rozmiar obszaru etykiety: " + std::to_string(target_width) + " × " +
                        std::to_string(target_height) + ".");
    ps.x0 = ps.S(required_layout_double(base, "x0"));
    ps.y0 = ps.S(required_layout_double(base, "y0"));
    return ps;
}

QColor layout_color(const Json& layout, std::string_view key)
{
    static const std::map<std::string, const char*, std::less<>> builtin = {
        {"page_fill", "white"},      {"page_outline", "#111111"}, {"text_dark", "#111111"},
        {"text_gray", "#707070"},    {"text_light", "#808080"},   {"canvas_bg", "#efefef"}};
    if (const auto colors = layout.find("colors"); colors != layout.end() && colors->is_object()) {
        // A key that is present is parsed whatever its value; only a missing key, or `colors` not
        // being an object, leads to the built-in table.
        if (const auto it = colors->find(key); it != colors->end())
            return parse_layout_color(*it, key);
    }
    const auto fallback = builtin.find(key);
    return QColor::fromString(fallback == builtin.end() ? "#111111" : fallback->second);
}

QColor own_or_layout_color(const Json& record, const Json& layout, std::string_view fallback_key)
{
    if (record.is_object()) {
        const auto it = record.find("color");
        // Unlike in `colors`, a blank value here counts as not set and falls through to the layout
        // colour.
        if (it != record.end() && !is_blank_json(*it))
            return parse_layout_color(*it, "color");
    }
    return layout_color(layout, fallback_key);
}

bool layout_has_font(const Json& layout, std::string_view key)
{
    const auto fonts = layout.find("fonts");
    return fonts != layout.end() && fonts->is_object() && fonts->contains(key);
}

PrintFont required_layout_font(const Json& layout, std::string_view key, double scale)
{
    return _print_font(required_layout_member(required_layout_member(layout, "fonts"), key), scale);
}

PrintFont layout_font_or_default(const Json& layout, std::string_view key, double scale)
{
    if (!layout_has_font(layout, key))
        return _print_font(Json(), scale);
    return _print_font(layout["fonts"][std::string(key)], scale);
}

QString json_qtext(const Json& value)
{
    return QString::fromStdString(json_as_text(value));
}

QString layout_text(const Json& layout, std::string_view key)
{
    return json_qtext(required_layout_member(required_layout_member(layout, "texts"), key));
}

}  // namespace zelvor
