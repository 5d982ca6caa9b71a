#pragma once
// One page of the preview as canvas items: a label in its layout's mode, or
// the placeholder page shown in place of a label that can't be drawn.

#include "core/gs1_core.h"
#include "render/preview/preview_page_input.h"

namespace zelvor {

// Page frame, background, the mode's renderer and the free texts; raises
// whatever its renderers raise.
void _draw_single_label(PreviewItems& items, const PreviewPageInput& in, const GeneratedLabel& label);
// Page frame and background; an elements layout adds its texts, lines, boxes
// and images for pallet 1 with empty SSCC texts.
void _draw_placeholder_preview_page(PreviewItems& items, const PreviewPageInput& in);
void _draw_layout_background_preview(PreviewItems& items, const PreviewPageInput& in);
void _draw_free_texts_preview(PreviewItems& items, const PreviewPageInput& in);

void _draw_single_label_classic_preview(PreviewItems& items, const PreviewPageInput& in, const GeneratedLabel& label);
void _draw_single_label_sections_preview(PreviewItems& items, const PreviewPageInput& in,
                                         const GeneratedLabel& label);
void _draw_single_label_elements_preview(PreviewItems& items, const PreviewPageInput& in,
                                         const GeneratedLabel& label);

}  // namespace zelvor
