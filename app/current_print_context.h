#pragma once
// The print context of the current selection, taken from the run-time state.

#include "render/print_context.h"
#include "storage/app_state.h"

#include <QImage>

namespace zelvor {

// Recipient from the current selection, its layout completed in place (the
// completion reaches the memory copy of the store).
PrintContext make_print_context(AppState& state, const QImage& logo);

}  // namespace zelvor
