#pragma once
// Fitting a symbol raster into its box on the label.

#include "core/rounding.h"

#include <QImage>

namespace zelvor {

// A white RGB box of exactly target_width x target_height holding the symbol,
// scaled by one factor with nearest-neighbour sampling (bars stay pure black on
// white) and centred; the raster unchanged when a target side is 0 or less.
QImage _normalize_barcode_to_box(const QImage& raster, int target_width, int target_height);

}  // namespace zelvor
