#pragma once
// The ranges a ZPL format accepts for the printer settings it is made for; the
// printer settings of the window and printer.json keep to the same ones.

#include "render/zpl/zpl_label_settings.h"

namespace zelvor {

inline constexpr double ZPL_MIN_LABEL_MM = 10;
inline constexpr double ZPL_MAX_LABEL_WIDTH_MM = 220;   // the widest print heads (8.5 in)
inline constexpr double ZPL_MAX_LABEL_HEIGHT_MM = 600;
inline constexpr int ZPL_MAX_COPIES = 99;               // of one pallet's label; ^PQ would take far more
inline constexpr int ZPL_MAX_DARKNESS = 30;       // ~SD takes 00 to 30
inline constexpr int ZPL_MIN_SPEED = 1;           // ^PR, inches per second
inline constexpr int ZPL_MAX_SPEED = 14;
inline constexpr double ZPL_MAX_MARGIN_MM = 10;
inline constexpr double ZPL_MIN_PRINTABLE_MM = 5;  // of the stock less its margins, each way

// UserError naming the setting for a resolution other than 203, 300 or 600 dpi,
// a label outside 10 to 220 mm wide or 10 to 600 mm long, copies outside 1 to
// 99, darkness outside 0 to 30, speed outside 1 to 14, or a margin outside 0
// to 10 mm or one that leaves less than 5 mm of the stock either way.
void check_zpl_label_settings(const ZplLabelSettings& settings);

// The label's width and length in whole dots (never more than the stock).
int zpl_label_width_dots(const ZplLabelSettings& settings);
int zpl_label_height_dots(const ZplLabelSettings& settings);
// The margin on each side in whole dots.
int zpl_margin_dots(const ZplLabelSettings& settings);

}  // namespace zelvor
