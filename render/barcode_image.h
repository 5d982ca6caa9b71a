#pragma once
// GS1-128 symbol rasters: white RGB image, black bars, no text.

#include "core/code128.h"

#include <QImage>

#include <string>
#include <vector>

namespace zelvor {

// Format_RGB888; width = (modules + 2 * quiet zone) * scale, height = bar_height.
QImage render_code128_image(const std::vector<int>& values, int scale = 2, int bar_height = 90,
                            int quiet_zone_modules = 10);
// element_string is UTF-8 with "ñ" for FNC1; UserError for characters outside Code 128 B.
QImage make_gs1_barcode_image(const std::string& element_string, int scale = 2, int bar_height = 90,
                              int quiet_zone_modules = 10, Code128CodeSet code_set = Code128CodeSet::b);

}  // namespace zelvor
