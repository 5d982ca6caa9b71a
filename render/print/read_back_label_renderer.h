#pragma once
// The print label renderer that reads every label's symbols back from the
// raster it hands on, so that a run with a symbol that scans wrong stops.

#include "render/draw_items.h"
#include "render/print/print_pages.h"
#include "render/print_context.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace zelvor {

// Paints a label drawing into the print raster (paint_label_drawing by default).
using LabelDrawingPainter = std::function<QImage(const LabelDrawing&)>;

struct SymbolReadBackTally {
    std::atomic<int> symbols{0};  // symbols read back so far, over all workers
};

// The label renderer at the print target, bound to one print context, reading
// back the per-pallet symbols of every label and the batch symbols of the label
// with `first_pallet_no`. Thread-safe; its UserError names pallet and symbol.
PrintLabelRenderer make_read_back_label_renderer(PrintContext context, std::int64_t first_pallet_no,
                                                 std::shared_ptr<SymbolReadBackTally> tally,
                                                 LabelDrawingPainter paint = {});

}  // namespace zelvor
