#pragma once
// "Generuj": labels from the form, the top-bar status, the validation panel
// and the preview; a failure goes to the "Błąd" box.

#include "ui/window_context.h"

namespace zelvor {

// Reports its failures itself; returns whether the labels were generated and drawn.
bool generate(WindowContext& context);

// Redraws the current labels after a resize; failures are not shown.
void redraw_preview_after_resize(WindowContext& context);

}  // namespace zelvor
