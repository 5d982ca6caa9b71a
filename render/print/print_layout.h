#pragma once
// Reading a completed layout for print: the scale rule, colours, fonts and texts.

#include "render/draw_items.h"
#include "render/layout_colors.h"
#include "render/print_fonts.h"
#include "storage/json.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <cmath>
#include <string_view>

namespace zelvor {

// The factors print applies to the layout's module widths (`scale_n`), bar
// heights (`bar_height_n`), gaps after symbols (`gap_after_n`) and HRI font sizes.
inline constexpr double PRINT_BARCODE_SCALE_MULTIPLIER = 1.8;
inline constexpr double PRINT_BARCODE_HEIGHT_MULTIPLIER = 2.4;
inline constexpr double PRINT_BARCODE_GAP_MULTIPLIER = 1.8;
inline constexpr double PRINT_HRI_FONT_MULTIPLIER = 1.2;

// scale = the smaller of target width / page_w and target height / page_h;
// the label image is int(page_w * scale) x int(page_h * scale); a layout length
// v is S(v) = int(v * scale) pixels, truncated toward zero.
struct PrintScale {
    double scale = 1.0;
    int width = 0;
    int height = 0;
    int x0 = 0;  // S(x0) of `base`
    int y0 = 0;  // S(y0) of `base`

    int S(double v) const { return static_cast<int>(std::trunc(v * scale)); }
};

// UserError naming the key for a missing page size or base origin, for a page
// side below 1 unit, or for any number of the layout that the scale would take
// beyond the raster's range (require_scaled_numbers_in_range).
PrintScale compute_print_scale(const Json& layout, int target_width, int target_height);
// UserError naming the key ("barcode.offset_y_3", "elements[2].x", lists
// counted from 1) of the first number whose value times `scale` lies beyond
// a million pixels.
void require_scaled_numbers_in_range(const Json& layout, double scale);
// An empty drawing of the label image's size.
LabelDrawing blank_label_drawing(const PrintScale& ps);

// The layout colour `key` of `colors`; the built-in layouts' value when absent.
QColor layout_color(const Json& layout, std::string_view key);
// An element's or free text's own `color`, else the layout colour `fallback_key`.
QColor own_or_layout_color(const Json& record, const Json& layout, std::string_view fallback_key);

// The font `key` of `fonts` at a scale; UserError naming the key when absent.
PrintFont required_layout_font(const Json& layout, std::string_view key, double scale);
// The same, or the fixed 12-pixel font when the layout has no such font.
PrintFont layout_font_or_default(const Json& layout, std::string_view key, double scale);
// Whether `fonts` holds `key`.
bool layout_has_font(const Json& layout, std::string_view key);

// A stored value as text (strings as they are, null as "", others in JSON form).
QString json_qtext(const Json& value);
// The label text `key` of `texts` (completion fills all eleven).
QString layout_text(const Json& layout, std::string_view key);

}  // namespace zelvor
