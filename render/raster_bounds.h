#pragma once
// Every raster a label asks for is checked before it is made, so that sizes from
// a layout can't exhaust the memory (a failed allocation would leave a null image).

#include <QtGlobal>

#include <string>
#include <string_view>

namespace zelvor {

// Four times the largest print target: the long side of an A4 page at 300 dpi.
inline constexpr qint64 MAX_RASTER_SIDE = 4 * 3508;
inline constexpr qint64 MAX_RASTER_PIXELS = 64LL * 1000 * 1000;
// No line of text can be taller than an A4 page at 300 dpi.
inline constexpr int MAX_FONT_PIXELS = 3508;

// UserError naming `keys` (the layout settings to change) unless a raster of
// width x height pixels stays within MAX_RASTER_SIDE and MAX_RASTER_PIXELS;
// `what` says in Polish what the raster is for.
void require_raster_within_bounds(qint64 width, qint64 height, std::string_view what, std::string_view keys);

// „a”, „b” and „c” from the keys a, b, c.
std::string quoted_keys(std::initializer_list<std::string_view> keys);

}  // namespace zelvor
