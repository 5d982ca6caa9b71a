#pragma once
// Print entry point: one label as a raster fitted into a target area.

#include "core/gs1_core.h"
#include "render/print_context.h"

#include <QImage>

namespace zelvor {

// Dispatches by mode, draws the free texts on top; Format_RGB888, white background.
// Thread-safe: reads only the context. UserError for a layout or form it can't draw.
QImage _render_single_label_for_print(const PrintContext& context, const GeneratedLabel& label,
                                      int target_width, int target_height);

}  // namespace zelvor
