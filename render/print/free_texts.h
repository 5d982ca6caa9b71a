#pragma once
// Free texts: drawn on top of a label in every mode.

#include "render/draw_items.h"
#include "render/print/print_layout.h"

#include <vector>

namespace zelvor {

// Each non-empty (trimmed) text of `free_texts` at (X0 + S(x), Y0 + S(y)) in
// the regular font of max(6, font_size) units, its own colour or `text_dark`,
// as multi-line text with a line gap of max(2, S(3)). Null and empty entries
// are skipped; any other entry that is not an object is a UserError.
// `layout` is completed.
void _draw_free_texts_print(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps);

}  // namespace zelvor
