#pragma once
// Lanczos-3 resampling for the logo and the background image (Qt has none).

#include <QImage>

namespace zelvor {

// Separable Lanczos-3 filter, widened when shrinking so that every source pixel
// contributes; colours are filtered premultiplied by alpha, so transparent
// pixels don't bleed their colour into the edges. The aspect ratio is not kept.
// Returns Format_ARGB32 for a source with alpha, Format_RGB32 otherwise; a null
// image for a null source or a target size below 1.
QImage resize_lanczos(const QImage& source, int width, int height);

}  // namespace zelvor
