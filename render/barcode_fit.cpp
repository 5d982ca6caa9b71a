#include "render/barcode_fit.h"

#include "core/user_error.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvor {

namespace {

// Nearest-neighbour scaling with the sample taken at each target pixel's centre.
QImage scale_nearest(const QImage& source, int width, int height)
{
    const QImage in = source.convertToFormat(QImage::Format_RGB32);
    QImage out(width, height, QImage::Format_RGB32);
    const double sx = static_cast<double>(in.width()) / width;
    const double sy = static_cast<double>(in.height()) / height;
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] =
            std::min(in.width() - 1, static_cast<int>(std::floor((x + 0.5) * sx)));
    for (int y = 0; y < height; ++y) {
        const int row = std::min(in.height() - 1, static_cast<int>(std::floor((y + 0.5) * sy)));
        const auto* src = reinterpret_cast<const QRgb*>(in.constScanLine(row));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            dst[x] = src[columns[static_cast<std::size_t>(x)]];
    }
    return out;
}

}  // namespace

QImage _normalize_barcode_to_box(const QImage& raster, int target_width, int target_height)
{
    if (target_width <= 0 || target_height <= 0)
        return raster;
    QImage box(target_width, target_height, QImage::Format_RGB32);
    if (box.isNull())  // the allocation failed: copying into it would crash
        throw UserError("Za mało pamięci na pole kodu kreskowego " + std::to_string(target_width) + " × " +
                        std::to_string(target_height) + " pikseli.");
    box.fill(Qt::white);
    if (raster.isNull() || raster.width() == 0 || raster.height() == 0)
        return box.convertToFormat(QImage::Format_RGB888);

    const double s = std::min(static_cast<double>(target_width) / raster.width(),
                              static_cast<double>(target_height) / raster.height());
    const int fitted_w = static_cast<int>(std::max(1LL, round_half_even(raster.width() * s)));
    const int fitted_h = static_cast<int>(std::max(1LL, round_half_even(raster.height() * s)));
    const QImage fitted = scale_nearest(raster, fitted_w, fitted_h);
    const int left = std::max(0, (target_width - fitted_w) / 2);
    const int top = std::max(0, (target_height - fitted_h) / 2);
    const int copy_w = std::min(fitted_w, target_width - left);
    const int copy_h = std::min(fitted_h, target_height - top);
    for (int y = 0; y < copy_h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(fitted.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(box.scanLine(top + y)) + left;
        std::copy(src, src + copy_w, dst);
    }
    return box.convertToFormat(QImage::Format_RGB888);
}

}  // namespace zelvor
