#pragma once
// The print label renderer of a PDF run: each label is the batch's static layer
// with its changing items painted over it, and every label's symbols are read
// back from the raster it hands on, so that a run with a symbol that scans
// wrong stops.

#include "render/draw_items.h"
#include "render/print/print_pages.h"
#include "render/print_context.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zelvor {

// Paints a label drawing into the print raster in place of the static layer (tests sabotage prints with it).
using LabelDrawingPainter = std::function<QImage(const LabelDrawing&)>;

struct SymbolReadBackTally {
    std::atomic<int> symbols{0};  // symbols read back so far, over all workers
};

// The label renderer at the print target for the labels of `batch`, bound to
// one print context, reading back the per-pallet symbols of every label and the
// batch symbols of the batch's first label. Thread-safe; its UserError names
// pallet and symbol. `batch` must not be empty.
PrintLabelRenderer make_read_back_label_renderer(PrintContext context, const std::vector<GeneratedLabel>& batch,
                                                 std::shared_ptr<SymbolReadBackTally> tally,
                                                 LabelDrawingPainter paint = {});

}  // namespace zelvor
