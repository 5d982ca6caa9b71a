#pragma once
// What the preview reads from the run-time state at the moment it draws.

#include "render/preview/preview_source.h"
#include "storage/app_state.h"

#include <QImage>

namespace zelvor {

// The recipient named by the selection, its layout (completed in the memory
// copy of the store, and copied), the form values, the ruvo context and the
// logo; UserError when there is no layout.
PreviewSource make_preview_source(AppState& state, const QImage& logo);

}  // namespace zelvor
