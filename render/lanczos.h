#pragma once
// Lanczos-3 resampling for the logo and the background image (Qt has none).

#include <QImage>
#include <QRect>

namespace zelvor {

// Separable Lanczos-3 filter, widened when shrinking so that every source pixel
// contributes; colours are filtered premultiplied by alpha, so transparent
// pixels don't bleed their colour into the edges. The aspect ratio is not kept.
// Returns Format_ARGB32 for a source with alpha, Format_RGB32 otherwise; a null
// image for a null source or a target size below 1. Besides the source and the
// result it holds only a few rows, whatever the two sizes: a picture much
// taller than wide is summed along its columns first.
QImage resize_lanczos(const QImage& source, int width, int height);

// The pixels `window` (inside 0, 0, width, height) of the source resized to
// width x height, the same as cropping the whole result: for drawing the part
// of a huge picture that a label shows, at the cost of that part only. A null
// image for an empty window or one outside the result.
QImage resize_lanczos_part(const QImage& source, qint64 width, qint64 height, const QRect& window);

}  // namespace zelvor
