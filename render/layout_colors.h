#pragma once
// Colour texts of layout documents, read alike by print and preview.

#include "storage/app_state.h"

#include <QColor>

#include <string_view>

namespace zelvor {

// A colour text such as "#111111" or "white"; UserError naming `what` otherwise.
QColor parse_layout_color(const Json& value, std::string_view what);

}  // namespace zelvor
