/*
 * Turns an image by moving each pixel to its computed place, with no resampling, so edges stay
 * sharp. The angle is normalized first; the pixels are then copied through a 32-bit format and
 * converted back at the end.
 */
#include "render/quarter_turns.h"

namespace zelvor {

int normalize_rotation(long long rotation)
{
    // The remainder keeps the sign of a negative angle: -90 gives -90, then 270 after adding 360.
    return static_cast<int>(((rotation % 360) + 360) % 360);
}

QImage _rotate_image_by_quadrants(const QImage& image, int rotation)
{
    const int turn = normalize_rotation(rotation);
    if (image.isNull() || (turn != 90 && turn != 180 && turn != 270))
        return image;
    const QImage::Format original_format = image.format();
    // The loop reads and writes whole QRgb values, which needs 32 bits per pixel.
    const QImage source = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                        : QImage::Format_RGB32);
    const int w = source.width();
    const int h = source.height();
    QImage turned(turn == 180 ? w : h, turn == 180 ? h : w, source.format());
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int tx = 0;
            int ty = 0;
            switch (turn) {
            // In a 3 x 2 image the top right pixel (2, 0) lands at (0, 0) of the 2 x 3 result.
            case 90:  // counter-clockwise: the right edge becomes the top
                tx = y;
                ty = w - 1 - x;
                break;
            case 180:
                tx = w - 1 - x;
                ty = h - 1 - y;
                break;
            default:  // 270 counter-clockwise, a quarter turn clockwise
                tx = h - 1 - y;
                ty = x;
                break;
            }
            reinterpret_cast<QRgb*>(turned.scanLine(ty))[tx] = row[x];
        }
    }
    return turned.convertToFormat(original_format);
}

}  // namespace zelvor
