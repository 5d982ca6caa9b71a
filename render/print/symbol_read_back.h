#pragma once
// Reading a label's symbols back from its print raster with an independent
// decoder, so that a PDF never carries a symbol that scans wrong or not at all.

#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print/print_label_raster.h"

#include <QImage>

#include <string>

namespace zelvor {

// Kod 1, Kod 2 and other symbols whose data is the same on every label of a
// batch are read once (on the first label); the per-pallet ones on every label.
bool is_per_pallet_symbol(const PrintedSymbol& symbol, const GeneratedLabel& label);

// What a GS1-128 reader hands back for an element string: FNC1 as GS (0x1D).
std::string gs1_read_back_text(const std::string& element_string);

// Decodes each symbol of `drawing` (the per-pallet ones, and the batch ones too
// when `with_batch_symbols`) from `raster`, the painted drawing (a plain QImage
// converts), and compares it
// with its element string. Returns the number of symbols read; UserError naming
// the label's pallet and the symbol when one can't be read or reads otherwise.
int read_back_label_symbols(const LabelDrawing& drawing, const PrintLabelRaster& raster, const GeneratedLabel& label,
                            bool with_batch_symbols);

}  // namespace zelvor
