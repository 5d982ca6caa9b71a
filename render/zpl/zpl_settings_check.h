#pragma once
// The ranges a ZPL format accepts for the printer settings it is made for.

#include "render/zpl/zpl_label_settings.h"

namespace zelvor {

inline constexpr double ZPL_MIN_LABEL_MM = 10;
inline constexpr double ZPL_MAX_LABEL_MM = 300;    // wider than any label printer's head, far inside ^PW/^LL
inline constexpr int ZPL_MAX_COPIES = 99999999;   // ^PQ's largest quantity
inline constexpr int ZPL_MAX_DARKNESS = 30;       // ~SD takes 00 to 30
inline constexpr int ZPL_MIN_SPEED = 1;           // ^PR, inches per second
inline constexpr int ZPL_MAX_SPEED = 14;

// UserError naming the setting for a resolution other than 203, 300 or 600 dpi,
// a label side outside 10 to 300 mm, copies outside 1 to 99 999 999, darkness
// outside 0 to 30 or speed outside 1 to 14.
void check_zpl_label_settings(const ZplLabelSettings& settings);

// The label's width and length in whole dots (never more than the stock).
int zpl_label_width_dots(const ZplLabelSettings& settings);
int zpl_label_height_dots(const ZplLabelSettings& settings);

}  // namespace zelvor
