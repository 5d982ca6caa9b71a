#pragma once
// The one style sheet of the window, made from the theme.

#include "ui/ui_colors.h"

#include <QString>

namespace zelvor {

// `arrow_dir` holds the scroll-bar arrow images (see write_arrow_images).
QString build_style_sheet(const UIColors& colors, const QString& arrow_dir);

// Draws up and down arrows in `gold_soft` into `folder`; false when that fails
// (the scroll bars then show no arrows).
bool write_arrow_images(const UIColors& colors, const QString& folder);

}  // namespace zelvor
