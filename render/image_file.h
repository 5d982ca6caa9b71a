#pragma once
// Reading the pictures a label names (background, logo) without trusting the path:
// only regular files, and only sizes a label can use.

#include <QImage>
#include <QString>

namespace zelvor {

inline constexpr qint64 MAX_IMAGE_FILE_BYTES = 64LL * 1024 * 1024;
inline constexpr qint64 MAX_IMAGE_PIXELS = 64LL * 1000 * 1000;

// The decoded picture of a regular file of at most MAX_IMAGE_FILE_BYTES whose
// image has at most MAX_IMAGE_PIXELS; a null image for anything else (a FIFO or
// device is never opened, so nothing blocks).
QImage read_image_file(const QString& path);

}  // namespace zelvor
