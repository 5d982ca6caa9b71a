#pragma once
// The label renderer that the page pipeline calls, bound to one print context.

#include "render/print/print_pages.h"
#include "render/print_context.h"

namespace zelvor {

// The label renderer at the print target, bound to one print context.
PrintLabelRenderer make_print_label_renderer(PrintContext context);

}  // namespace zelvor
