#pragma once
// The print renderer of the free elements layout: texts, lines, boxes, images
// and barcodes drawn in list order over an optional background image.

#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print_context.h"
#include "render/print/print_layout.h"

#include <vector>

namespace zelvor {

// `layout` is completed.
LabelDrawing compute_elements_label(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                    const PrintScale& ps);

// The background image over the whole label, Lanczos-resized without keeping
// its aspect ratio; nothing (silently) when there is none or it can't be read.
void _draw_layout_background_print(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps);

}  // namespace zelvor
