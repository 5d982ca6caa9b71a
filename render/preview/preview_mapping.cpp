/*
 * Turns layout sizes, fonts and colours into what the canvas can draw, and refuses values that
 * would give pages or pictures too large to handle. A redraw starts with compute_preview_geometry,
 * which derives one scale from the canvas width and rounds the page sizes with it;
 * PreviewGeometry::page then gives each page a mapping with that same scale. Positions, lengths
 * and font sizes go through preview_round, so they share one rounding rule and one range check.
 * Bad layout values found here surface as UserError.
 */
#include "render/preview/preview_mapping.h"

#include "core/user_error.h"
#include "layout/layout_numbers.h"
#include "render/barcode_fit.h"
#include "render/layout_colors.h"
#include "storage/json_text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelvor {

namespace {

// Far beyond any canvas, yet safely inside int after the sums of a page's geometry.
constexpr double PIXEL_LIMIT = 1e8;
// Glyphs this large would exhaust the font engine's caches; no label has them.
constexpr int MAX_POINT_SIZE = 1000;

std::string quoted(std::string_view key)
{
    return "„" + std::string(key) + "”";
}

}  // namespace

double _compute_preview_scale(double page_w, int canvas_width)
{
    // A canvas of 648 leaves 600, so a page of 1200 units gets 0.5 and one of 400 stays at 1.0; a
    // canvas of 100 still counts as 300. A negative page width gives a negative scale here, which
    // compute_preview_geometry refuses afterwards.
    const int width = std::max(1, canvas_width);
    const int usable = std::max(PREVIEW_MIN_USABLE_WIDTH, width - 2 * PREVIEW_PAGE_PAD_X);
    if (page_w == 0.0)
        throw UserError("Niepoprawny układ etykiety: szerokość strony („page_w”) wynosi 0.");
    return std::min(1.0, usable / page_w);
}

int preview_round(double v, double scale)
{
    const double scaled = v * scale;
    // Must come before the cast, since turning NaN or infinity into an int is undefined; the clamp
    // guards finite values beyond int.
    if (!std::isfinite(scaled))
        throw UserError("Niepoprawny układ etykiety: wartość poza zakresem.");
    return static_cast<int>(round_half_even(std::clamp(scaled, -PIXEL_LIMIT, PIXEL_LIMIT)));
}

int PreviewMapping::sp(double v) const
{
    return std::max(1, preview_round(v, scale));
}

PreviewMapping PreviewGeometry::page(int index) const
{
    return PreviewMapping{scale, page_x, page_y(index), page_w, page_h};
}

PreviewGeometry compute_preview_geometry(const Json& layout, int canvas_width, std::size_t label_count)
{
    const Json& page = required_layout_member(layout, "page");
    const double page_w = required_layout_double(page, "page_w");
    const double page_h = required_layout_double(page, "page_h");
    const double page_gap = required_layout_double(page, "page_gap");
    PreviewGeometry g;
    g.scale = _compute_preview_scale(page_w, canvas_width);
    // A width of 0 was already refused while computing the scale. The negated test also turns away
    // a height that is NaN.
    if (page_w < 0.0 || !(page_h > 0.0))
        throw UserError("Niepoprawny układ etykiety: wymiary strony („page_w”, „page_h”) muszą być dodatnie.");
    g.canvas_width = std::max(1, canvas_width);
    g.page_w = preview_round(page_w, g.scale);
    g.page_h = preview_round(page_h, g.scale);
    g.page_gap = preview_round(page_gap, g.scale);
    if (g.page_w > PREVIEW_MAX_PAGE_SIDE || g.page_h > PREVIEW_MAX_PAGE_SIDE)
        throw UserError("Niepoprawny układ etykiety: strona podglądu miałaby " + std::to_string(g.page_w) + " × " +
                        std::to_string(g.page_h) + " pikseli, więcej niż jakakolwiek etykieta.");
    g.page_count = static_cast<int>(std::max<std::size_t>(1, label_count));
    const long long n = g.page_count;
    // Gaps lie between pages, not after the last: three pages of 400 with gaps of 20 need 48 +
    // 1200 + 40 = 1288. The sum is 64-bit and is checked before it is narrowed to int; a negative
    // gap in the layout can pull it below zero.
    const long long total = 2LL * PREVIEW_PAGE_PAD_Y + n * g.page_h + std::max(0LL, n - 1) * g.page_gap;
    if (total > PREVIEW_MAX_SCROLL_HEIGHT || total < 0)
        throw UserError("Podgląd tej partii byłby zbyt wysoki (" + std::to_string(total) +
                        " pikseli); zmniejsz liczbę palet lub wysokość strony.");
    g.total_height = static_cast<int>(total);
    // Centres the page, an odd pixel going to the right: canvas 1000 and page 601 give 199. A page
    // wider than the canvas keeps the left pad and runs out to the right.
    g.page_x = std::max(PREVIEW_PAGE_PAD_X, static_cast<int>(std::floor((g.canvas_width - g.page_w) / 2.0)));
    return g;
}

PreviewFont _preview_font(const Json& definition, double scale)
{
    if (!definition.is_array() || definition.size() < 2)
        return default_preview_font();
    PreviewFont font;
    font.family = QString::fromStdString(json_as_text(definition[0]));
    font.point_size = std::max(1, preview_round(layout_double(definition[1], "font"), scale));
    // The limit applies to the scaled size: 1500 at scale 0.5 is 750 and passes.
    if (font.point_size > MAX_POINT_SIZE)
        throw UserError("Niepoprawny układ etykiety: czcionka " + definition.dump() + " miałaby " +
                        std::to_string(font.point_size) + " pt, więcej niż zmieści etykieta.");
    if (definition.size() >= 3)
        font.style = QString::fromStdString(json_as_text(definition[2]));
    return font;
}

PreviewFont required_preview_font(const Json& layout, std::string_view key, double scale)
{
    return _preview_font(required_layout_member(required_layout_member(layout, "fonts"), key), scale);
}

QColor preview_color(const Json& value, std::string_view what)
{
    if (value.is_string() && QString::fromStdString(value.get<std::string>()).trimmed().isEmpty())
        return QColor();
    return parse_layout_color(value, what);
}

QColor required_preview_color(const Json& layout, std::string_view key)
{
    return preview_color(required_layout_member(required_layout_member(layout, "colors"), key), key);
}

QColor own_or_preview_color(const Json& record, const Json& layout, std::string_view fallback_key)
{
    // An empty `color` text counts as the record's own choice and means no colour; the layout
    // colour steps in when the entry is missing or null, or the record is not an object.
    if (record.is_object()) {
        const auto it = record.find("color");
        if (it != record.end() && !it->is_null())
            return preview_color(*it, "color");
    }
    return required_preview_color(layout, fallback_key);
}

bool preview_raster_size_ok(int width, int height)
{
    // The side limits alone would let too large an area through: 16384 × 1024 meets the pixel
    // limit exactly and passes, 16384 × 1025 does not.
    return width >= 1 && height >= 1 && width <= PREVIEW_MAX_RASTER_SIDE && height <= PREVIEW_MAX_RASTER_SIDE &&
           static_cast<long long>(width) * height <= PREVIEW_MAX_RASTER_PIXELS;
}

void check_preview_raster_size(int width, int height, std::string_view what)
{
    if (!preview_raster_size_ok(width, height))
        throw UserError("Niepoprawny układ etykiety: obraz " + quoted(what) + " miałby " + std::to_string(width) +
                        " × " + std::to_string(height) + " pikseli, więcej niż zmieści etykieta.");
}

}  // namespace zelvor
