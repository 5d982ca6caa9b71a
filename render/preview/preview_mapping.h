#pragma once
// Layout units to canvas pixels: the scale from the canvas width, the page
// geometry of a redraw, the px/py/sp rules, preview fonts and colours.

#include "render/preview/preview_items.h"
#include "storage/app_state.h"

#include <QColor>
#include <QSize>

#include <cstddef>
#include <string_view>

namespace zelvor {

inline constexpr int PREVIEW_PAGE_PAD_X = 24;
inline constexpr int PREVIEW_PAGE_PAD_Y = 24;
inline constexpr int PREVIEW_MIN_USABLE_WIDTH = 300;
inline constexpr int PREVIEW_FIXED_BARCODE_WIDTH = 560;
inline constexpr int PREVIEW_FIXED_BARCODE_HEIGHT = 110;
inline constexpr int PREVIEW_RESIZE_DELAY_MS = 80;
inline const QColor PREVIEW_CANVAS_FILL = QColor(0xef, 0xef, 0xef);
// A raster side or area beyond these is far beyond any label at screen scale.
inline constexpr int PREVIEW_MAX_RASTER_SIDE = 16384;
inline constexpr long long PREVIEW_MAX_RASTER_PIXELS = 4096LL * 4096LL;
// Pages taller than this, or a scroll region beyond the scroll bar's range, can't be shown.
inline constexpr int PREVIEW_MAX_PAGE_SIDE = 100000;
inline constexpr long long PREVIEW_MAX_SCROLL_HEIGHT = 1LL << 30;

// Usable width = canvas width (at least 1) less both pads, at least 300;
// the scale is the smaller of 1.0 and usable width / page width.
double _compute_preview_scale(double page_w, int canvas_width);

// v times the scale, to the nearest integer with halves to even.
int preview_round(double v, double scale);

// Where one page lies on the canvas and the three mapping rules.
struct PreviewMapping {
    double scale = 1.0;
    int page_x = 0;
    int page_y = 0;
    int page_w = 0;  // scaled page width
    int page_h = 0;

    int px(double v) const { return page_x + preview_round(v, scale); }
    int py(double v) const { return page_y + preview_round(v, scale); }
    // Every length and offset is at least 1 pixel, also for 0 and negative values.
    int sp(double v) const;
    double centre_x() const { return page_x + page_w / 2.0; }
};

// The pages of one redraw on a canvas of a given width.
struct PreviewGeometry {
    double scale = 1.0;
    int canvas_width = 1;
    int page_x = PREVIEW_PAGE_PAD_X;
    int page_w = 0;
    int page_h = 0;
    int page_gap = 0;
    int page_count = 1;      // the labels, at least 1 (the placeholder of an empty batch)
    int total_height = 0;    // the scroll region is canvas_width x total_height

    int page_y(int index) const { return PREVIEW_PAGE_PAD_Y + index * (page_h + page_gap); }
    PreviewMapping page(int index) const;
};

// UserError for a layout without `page` or its sizes, a page width or height
// that is not positive, or pages too large to show.
PreviewGeometry compute_preview_geometry(const Json& layout, int canvas_width, std::size_t label_count);

// A font definition (family, size in layout units, optional style word) at the
// scale: the size rounded half to even and at least 1, in points; entries after
// the third dropped. Anything but a list of at least two entries gives the
// canvas's default font. UserError for a size that is not a number.
PreviewFont _preview_font(const Json& definition, double scale);
// The layout font `key` of `fonts`; UserError naming the key when absent.
PreviewFont required_preview_font(const Json& layout, std::string_view key, double scale);

// A colour text; the empty text means no colour at all, as on the canvas.
QColor preview_color(const Json& value, std::string_view what);
// The layout colour `key` of `colors`; UserError naming the key when absent.
QColor required_preview_color(const Json& layout, std::string_view key);
// A record's own `color` when present and not null, else the layout colour `fallback_key`.
QColor own_or_preview_color(const Json& record, const Json& layout, std::string_view fallback_key);

// UserError when a raster of this size would be far beyond any label.
void check_preview_raster_size(int width, int height, std::string_view what);
bool preview_raster_size_ok(int width, int height);

}  // namespace zelvor
