#pragma once
// Fitting a symbol raster into its box on the label.

#include "core/rounding.h"

#include <QImage>

namespace zelvor {

// A white RGB box of exactly target_width x target_height holding the symbol,
// scaled by one factor with nearest-neighbour sampling (bars stay pure black on
// white) and centred; the raster unchanged when a target side is 0 or less.
QImage _normalize_barcode_to_box(const QImage& raster, int target_width, int target_height);

// Where _normalize_barcode_to_box puts a raster of that size: the scaled
// symbol's size and its top-left corner in the box (target sides above 0).
struct FittedSymbolPlace {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};
FittedSymbolPlace fitted_symbol_place(int raster_width, int raster_height, int target_width, int target_height);

// The symbol at the largest whole number of pixels per module that is not
// wider than the fitted symbol, so every module of it is equally wide; it keeps
// the fitted bar height and is centred where the fitted symbol is. `modules`
// counts the raster's modules, quiet zones included. When not even one pixel
// per module fits (or the raster is no whole number of modules), the fitted
// drawing of _normalize_barcode_to_box.
QImage fit_barcode_whole_modules(const QImage& raster, int modules, int target_width, int target_height);
// The pixels per module fit_barcode_whole_modules draws with, 0 when it falls back.
int whole_module_width(int raster_width, int raster_height, int modules, int target_width, int target_height);

}  // namespace zelvor
