#pragma once
// One label at print resolution as draw items, before painting.

#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print_context.h"

namespace zelvor {

// Reads the context's completed layout, computes the label in its mode
// (elements, sections, otherwise classic) and the free texts on top.
LabelDrawing compute_label_drawing(const PrintContext& context, const GeneratedLabel& label, int target_width,
                                   int target_height);

// Every symbol's image becomes a white box of its size, for a printer that draws
// the bars itself: the box still covers what lies under it, as on the PDF.
void leave_symbols_out(LabelDrawing& drawing);

}  // namespace zelvor
