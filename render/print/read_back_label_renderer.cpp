#include "render/print/read_back_label_renderer.h"

#include "render/print/label_drawing.h"
#include "render/print/static_label_layer.h"
#include "render/print/symbol_read_back.h"
#include "render/render_memo.h"

#include <mutex>
#include <stdexcept>

namespace zelvor {

namespace {

// What the workers of one run share: the context, and the static layer made by
// the first of them to need it.
struct BatchRendering {
    PrintContext context;
    GeneratedLabel first;
    GeneratedLabel last;
    std::once_flag layer_made;
    std::unique_ptr<const StaticLabelLayer> layer;

    LabelDrawing drawing(const GeneratedLabel& label) const
    {
        return compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    }

    const StaticLabelLayer& static_layer()
    {
        std::call_once(layer_made, [this] {
            LabelDrawing first_drawing = drawing(first);
            LabelDrawing other = first_drawing;
            try {
                if (last.pallet_no != first.pallet_no) {
                    other = drawing(last);
                    // Drawn once more now that the memo holds what the labels share,
                    // so that the layer's symbols are the very rasters later labels get.
                    first_drawing = drawing(first);
                }
            } catch (const std::exception&) {
                // That label's page reports its own failure; the layer then shares nothing.
            }
            layer = std::make_unique<const StaticLabelLayer>(std::move(first_drawing), other);
        });
        return *layer;
    }
};

}  // namespace

PrintLabelRenderer make_read_back_label_renderer(PrintContext context, const std::vector<GeneratedLabel>& batch,
                                                 std::shared_ptr<SymbolReadBackTally> tally,
                                                 LabelDrawingPainter paint)
{
    if (batch.empty())
        throw std::logic_error("make_read_back_label_renderer: an empty batch");
    // Shared, not copied per call: workers read the one context at the same time.
    auto shared = std::make_shared<BatchRendering>();
    shared->context = std::move(context);
    shared->first = batch.front();
    shared->last = batch.back();
    // One memo for the renderer's batch: what its labels share is computed once.
    auto memo = std::make_shared<RenderMemo>();
    return [shared, memo, tally, paint](const GeneratedLabel& label) {
        const RenderMemoScope scope(memo.get());
        LabelDrawing drawing = shared->drawing(label);
        const PrintLabelRaster raster =
            paint ? PrintLabelRaster(paint(drawing)) : shared->static_layer().paint(drawing);
        // Read-back needs where the symbols are, not their rasters: with every
        // worker holding a label at once, those megabytes add up.
        for (DrawItem& item : drawing.items)
            item.image = QImage();
        const bool first = label.pallet_no == shared->first.pallet_no;
        const int read = read_back_label_symbols(drawing, raster, label, first);
        if (tally)
            tally->symbols += read;
        return raster;
    };
}

}  // namespace zelvor
