#pragma once
// The pictures behind image elements and the background image of a layout.

#include "storage/json.h"

#include <QImage>
#include <QString>

namespace zelvor {

// The company logo for an image element whose `source`, trimmed, is
// "zelvor_logo" and when the logo was loaded; otherwise a null image, and the
// renderer draws its placeholder.
QImage _get_image_element_base(const Json& element, const QImage& logo);

// The layout's `background_image_path`, trimmed, when it is not empty and names
// an existing path (relative paths count from the working directory); otherwise empty.
QString _get_layout_background_path(const Json& layout);

}  // namespace zelvor
