#pragma once
// Turning an image by whole quarter turns, pixel for pixel.

#include <QImage>

namespace zelvor {

// Turned counter-clockwise by 90, 180 or 270 degrees when `rotation` modulo 360
// is one of these (90 and 270 swap width and height); any other angle returns
// the image unchanged. The pixel format is kept.
QImage _rotate_image_by_quadrants(const QImage& image, int rotation);

// Rotation taken modulo 360 into 0..359, negative angles included.
int normalize_rotation(long long rotation);

}  // namespace zelvor
