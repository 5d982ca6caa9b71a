#include "render/print/read_back_label_renderer.h"

#include "render/print/label_drawing.h"
#include "render/print/symbol_read_back.h"
#include "render/render_memo.h"

namespace zelvor {

PrintLabelRenderer make_read_back_label_renderer(PrintContext context, std::int64_t first_pallet_no,
                                                 std::shared_ptr<SymbolReadBackTally> tally,
                                                 LabelDrawingPainter paint)
{
    // Shared, not copied per call: workers read the one context at the same time.
    auto shared = std::make_shared<const PrintContext>(std::move(context));
    if (!paint)
        paint = paint_label_drawing;
    // One memo for the renderer's batch: what its labels share is computed once.
    auto memo = std::make_shared<RenderMemo>();
    return [shared, memo, first_pallet_no, tally, paint](const GeneratedLabel& label) {
        const RenderMemoScope scope(memo.get());
        const LabelDrawing drawing =
            compute_label_drawing(*shared, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
        QImage raster = paint(drawing);
        const int read = read_back_label_symbols(drawing, raster, label, label.pallet_no == first_pallet_no);
        if (tally)
            tally->symbols += read;
        return raster;
    };
}

}  // namespace zelvor
