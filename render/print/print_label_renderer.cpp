#include "render/print/print_label_renderer.h"

#include "render/print/label_renderer.h"
#include "render/render_memo.h"

#include <memory>

namespace zelvor {

PrintLabelRenderer make_print_label_renderer(PrintContext context)
{
    // Shared, not copied per call: workers read the one context at the same time.
    auto shared = std::make_shared<const PrintContext>(std::move(context));
    // One memo for the renderer's batch: what its labels share is computed once.
    auto memo = std::make_shared<RenderMemo>();
    return [shared, memo](const GeneratedLabel& label) {
        const RenderMemoScope scope(memo.get());
        return _render_single_label_for_print(*shared, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    };
}

}  // namespace zelvor
