#include "render/print/print_layout.h"

#include "core/user_error.h"
#include "layout/element_values.h"
#include "layout/layout_numbers.h"
#include "storage/json_text.h"

#include <cmath>
#include <map>
#include <utility>
#include <string>

namespace zelvor {

LabelDrawing blank_label_drawing(const PrintScale& ps)
{
    LabelDrawing drawing;
    drawing.width = ps.width;
    drawing.height = ps.height;
    return drawing;
}

namespace {

// Far beyond any raster side, and far enough below the int range that sums of
// a few scaled lengths can't overflow.
constexpr double MAX_SCALED_COORDINATE = 1e6;

void check_scaled_numbers(const Json& value, double scale, const std::string& path)
{
    if (value.is_number()) {
        if (std::abs(value.get<double>() * scale) > MAX_SCALED_COORDINATE)
            throw UserError("Niepoprawny układ etykiety: wartość klucza „" + path + "” (" + value.dump() +
                            ") jest poza zakresem obrazu etykiety.");
        return;
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.items())
            check_scaled_numbers(member, scale, path.empty() ? key : path + "." + key);
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            check_scaled_numbers(value[i], scale, path + "[" + std::to_string(i + 1) + "]");
    }
}

}  // namespace

void require_scaled_numbers_in_range(const Json& layout, double scale)
{
    check_scaled_numbers(layout, scale, "");
}

PrintScale compute_print_scale(const Json& layout, int target_width, int target_height)
{
    const Json& page = required_layout_member(layout, "page");
    const double page_w = required_layout_double(page, "page_w");
    const double page_h = required_layout_double(page, "page_h");
    // Below one unit the scale would blow every layout length up past the raster's range.
    for (const auto& [key, side] : {std::pair{"page.page_w", page_w}, std::pair{"page.page_h", page_h}})
        if (!(side >= 1.0))
            throw UserError(std::string("Niepoprawny układ etykiety: wartość klucza „") + key +
                            "” musi wynosić co najmniej 1, a jest: " + Json(side).dump() + ".");
    const Json& base = required_layout_member(layout, "base");
    PrintScale ps;
    ps.scale = std::min(target_width / page_w, target_height / page_h);
    ps.width = static_cast<int>(std::trunc(page_w * ps.scale));
    ps.height = static_cast<int>(std::trunc(page_h * ps.scale));
    if (ps.width < 1 || ps.height < 1)
        throw UserError("Niepoprawny rozmiar obszaru etykiety: " + std::to_string(target_width) + " × " +
                        std::to_string(target_height) + ".");
    require_scaled_numbers_in_range(layout, ps.scale);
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
    return _print_font(required_layout_member(required_layout_member(layout, "fonts"), key), scale,
                       "fonts." + std::string(key));
}

PrintFont layout_font_or_default(const Json& layout, std::string_view key, double scale)
{
    if (!layout_has_font(layout, key))
        return _print_font(Json(), scale);
    return _print_font(layout["fonts"][std::string(key)], scale, "fonts." + std::string(key));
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
