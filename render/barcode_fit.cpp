#include "render/barcode_fit.h"

#include "core/user_error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

FittedSymbolPlace fitted_symbol_place(int raster_width, int raster_height, int target_width, int target_height)
{
    const double s = std::min(static_cast<double>(target_width) / raster_width,
                              static_cast<double>(target_height) / raster_height);
    FittedSymbolPlace place;
    place.width = static_cast<int>(std::max(1LL, round_half_even(raster_width * s)));
    place.height = static_cast<int>(std::max(1LL, round_half_even(raster_height * s)));
    place.left = std::max(0, (target_width - place.width) / 2);
    place.top = std::max(0, (target_height - place.height) / 2);
    return place;
}

namespace {

void throw_box_too_large(int target_width, int target_height)
{
    throw UserError("Za mało pamięci na pole kodu kreskowego " + std::to_string(target_width) + " × " +
                    std::to_string(target_height) + " pikseli.");
}

// The nearest-neighbour fit of an RGB888 raster straight into an RGB888 box:
// the same samples as scale_nearest, without its three full-size copies, and a
// source row that repeats (every row of a symbol does) is copied, not sampled.
QImage fit_rgb888_into_box(const QImage& raster, const FittedSymbolPlace& place, int target_width,
                           int target_height)
{
    QImage box(target_width, target_height, QImage::Format_RGB888);
    if (box.isNull())
        throw_box_too_large(target_width, target_height);
    box.fill(Qt::white);
    const double sx = static_cast<double>(raster.width()) / place.width;
    const double sy = static_cast<double>(raster.height()) / place.height;
    const int copy_w = std::min(place.width, target_width - place.left);
    const int copy_h = std::min(place.height, target_height - place.top);
    std::vector<int> columns(static_cast<std::size_t>(std::max(0, copy_w)));
    for (int x = 0; x < copy_w; ++x)
        columns[static_cast<std::size_t>(x)] =
            std::min(raster.width() - 1, static_cast<int>(std::floor((x + 0.5) * sx)));
    const std::size_t row_bytes = static_cast<std::size_t>(std::max(0, copy_w)) * 3;
    int previous_row = -1;
    for (int y = 0; y < copy_h; ++y) {
        const int row = std::min(raster.height() - 1, static_cast<int>(std::floor((y + 0.5) * sy)));
        uchar* dst = box.scanLine(place.top + y) + static_cast<std::ptrdiff_t>(place.left) * 3;
        if (y > 0 && (row == previous_row ||
                      std::memcmp(raster.constScanLine(row), raster.constScanLine(previous_row),
                                  static_cast<std::size_t>(raster.width()) * 3) == 0)) {
            std::memcpy(dst, box.constScanLine(place.top + y - 1) + static_cast<std::ptrdiff_t>(place.left) * 3,
                        row_bytes);
        } else {
            const uchar* src = raster.constScanLine(row);
            for (int x = 0; x < copy_w; ++x, dst += 3)
                std::memcpy(dst, src + static_cast<std::ptrdiff_t>(columns[static_cast<std::size_t>(x)]) * 3, 3);
        }
        previous_row = row;
    }
    return box;
}

}  // namespace

QImage _normalize_barcode_to_box(const QImage& raster, int target_width, int target_height)
{
    if (target_width <= 0 || target_height <= 0)
        return raster;
    if (!raster.isNull() && raster.width() > 0 && raster.height() > 0 && raster.format() == QImage::Format_RGB888)
        return fit_rgb888_into_box(raster,
                                   fitted_symbol_place(raster.width(), raster.height(), target_width, target_height),
                                   target_width, target_height);
    QImage box(target_width, target_height, QImage::Format_RGB32);
    if (box.isNull())  // the allocation failed: copying into it would crash
        throw_box_too_large(target_width, target_height);
    box.fill(Qt::white);
    if (raster.isNull() || raster.width() == 0 || raster.height() == 0)
        return box.convertToFormat(QImage::Format_RGB888);

    const FittedSymbolPlace place = fitted_symbol_place(raster.width(), raster.height(), target_width, target_height);
    const QImage fitted = scale_nearest(raster, place.width, place.height);
    const int copy_w = std::min(place.width, target_width - place.left);
    const int copy_h = std::min(place.height, target_height - place.top);
    for (int y = 0; y < copy_h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(fitted.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(box.scanLine(place.top + y)) + place.left;
        std::copy(src, src + copy_w, dst);
    }
    return box.convertToFormat(QImage::Format_RGB888);
}

int whole_module_width(int raster_width, int raster_height, int modules, int target_width, int target_height)
{
    if (target_width <= 0 || target_height <= 0 || raster_width <= 0 || raster_height <= 0 || modules <= 0 ||
        raster_width % modules != 0)
        return 0;
    return fitted_symbol_place(raster_width, raster_height, target_width, target_height).width / modules;
}

QImage fit_barcode_whole_modules(const QImage& raster, int modules, int target_width, int target_height)
{
    const int module_px = raster.isNull()
                              ? 0
                              : whole_module_width(raster.width(), raster.height(), modules, target_width, target_height);
    if (module_px < 1)
        return _normalize_barcode_to_box(raster, target_width, target_height);

    const FittedSymbolPlace fitted = fitted_symbol_place(raster.width(), raster.height(), target_width, target_height);
    const int width = module_px * modules;
    const int left = std::max(0, (target_width - width) / 2);
    const int raster_module = raster.width() / modules;
    const QImage source = raster.convertToFormat(QImage::Format_RGB888);

    QImage box(target_width, target_height, QImage::Format_RGB888);
    box.fill(Qt::white);
    uchar* first_row = box.scanLine(fitted.top);
    const uchar* source_row = source.constScanLine(0);
    for (int m = 0; m < modules; ++m) {
        // A module is a bar when its first pixel in the raster is dark.
        const uchar* pixel = source_row + static_cast<std::ptrdiff_t>(m) * raster_module * 3;
        if (pixel[0] < 128)
            std::memset(first_row + static_cast<std::ptrdiff_t>(left + m * module_px) * 3, 0,
                        static_cast<std::size_t>(module_px) * 3);
    }
    const auto row_bytes = static_cast<std::size_t>(target_width) * 3;
    for (int y = fitted.top + 1; y < fitted.top + fitted.height; ++y)
        std::memcpy(box.scanLine(y), first_row, row_bytes);
    return box;
}

}  // namespace zelvor
