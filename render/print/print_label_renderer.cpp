#include "render/print/print_label_renderer.h"

#include "render/print/label_renderer.h"

#include <memory>

namespace zelvor {

PrintLabelRenderer make_print_label_renderer(PrintContext context)
{
    // Shared, not copied per call: workers read the one context at the same time.
    auto shared = std::make_shared<const PrintContext>(std::move(context));
    return [shared](const GeneratedLabel& label) {
        return _render_single_label_for_print(*shared, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    };
}

}  // namespace zelvor
