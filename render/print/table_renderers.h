#pragma once
// The two fixed-block print renderers: the classic table and the sections label.

#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print/barcode_stack.h"
#include "render/print_context.h"
#include "render/print/print_layout.h"

namespace zelvor {

// `layout` is completed; the drawing has the label image's size and its items.
LabelDrawing compute_classic_label(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                   const PrintScale& ps);
LabelDrawing compute_sections_label(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                    const PrintScale& ps);

// The barcode blocks as the classic or sections renderer places them (for checks).
BarcodeStack compute_table_barcode_stack(const PrintContext& context, const Json& layout, const GeneratedLabel& label,
                                         const PrintScale& ps, bool sections);

}  // namespace zelvor
