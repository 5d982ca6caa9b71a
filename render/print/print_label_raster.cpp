/*
 * Presents a label as one sequence of pixel rows, whether it is a single image or a shared base
 * with painted bands. The constructor resolves the bands into a table of row owners, so scan_line
 * finds a row's source without searching. composed and copy_rgb both read through scan_line and so
 * see the bands; a caller with another pixel format goes through with_rgb_rows before copy_rgb.
 */
#include "render/print/print_label_raster.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace zelvor {

PrintLabelRaster::PrintLabelRaster(QImage full) : base_(std::make_shared<const QImage>(std::move(full))) {}

PrintLabelRaster::PrintLabelRaster(std::shared_ptr<const QImage> base, std::vector<PrintLabelBand> bands)
    : base_(std::move(base)), bands_(std::move(bands))
{
    // Checked even without bands; a base that holds a null image passes and is reported by
    // is_null.
    if (!base_)
        throw std::logic_error("PrintLabelRaster: no base");
    if (bands_.empty())
        return;
    // Every row starts out as the base's; a band then claims its rows, and a row already claimed
    // reveals an overlap. A band with top 10 and 5 rows claims rows 10 to 14.
    band_of_row_.assign(static_cast<std::size_t>(base_->height()), -1);
    for (std::size_t index = 0; index < bands_.size(); ++index) {
        const PrintLabelBand& band = bands_[index];
        if (band.rows.width() != base_->width() || band.rows.format() != base_->format() || band.top < 0 ||
            band.top + band.rows.height() > base_->height())
            throw std::logic_error("PrintLabelRaster: a band that does not fit its base");
        for (int row = band.top; row < band.top + band.rows.height(); ++row) {
            std::int16_t& owner = band_of_row_[static_cast<std::size_t>(row)];
            if (owner >= 0)
                throw std::logic_error("PrintLabelRaster: overlapping bands");
            owner = static_cast<std::int16_t>(index);
        }
    }
}

const std::uint8_t* PrintLabelRaster::scan_line(int row) const
{
    if (!band_of_row_.empty()) {
        const int band = band_of_row_[static_cast<std::size_t>(row)];
        if (band >= 0) {
            const PrintLabelBand& owner = bands_[static_cast<std::size_t>(band)];
            // Band images count from their own top: label row 12 in a band with top 10 is its row
            // 2.
            return owner.rows.constScanLine(row - owner.top);
        }
    }
    return base_->constScanLine(row);
}

QImage PrintLabelRaster::composed() const
{
    if (is_null())
        return QImage();
    // Without bands this is a QImage copy that shares the base's pixels until one of them is
    // modified.
    if (bands_.empty())
        return *base_;
    QImage out(width(), height(), format());
    // Pixel bytes only, without the padding at the end of a scan line.
    const std::size_t bytes = static_cast<std::size_t>(width()) * static_cast<std::size_t>(bytes_per_pixel());
    for (int row = 0; row < height(); ++row)
        std::memcpy(out.scanLine(row), scan_line(row), bytes);
    return out;
}

PrintLabelRaster PrintLabelRaster::with_rgb_rows() const
{
    if (is_null() || format() == QImage::Format_RGB888 || format() == QImage::Format_RGB32)
        return *this;
    // The result owns a new base with the bands merged in, so it no longer shares the batch's
    // layer and row_from_base is true for all its rows.
    return PrintLabelRaster(composed().convertToFormat(QImage::Format_RGB888));
}

void PrintLabelRaster::copy_rgb(int row, int first, int count, std::uint8_t* out) const
{
    const std::uint8_t* in = scan_line(row);
    if (format() == QImage::Format_RGB888) {
        std::memcpy(out, in + 3 * static_cast<std::ptrdiff_t>(first), 3 * static_cast<std::size_t>(count));
        return;
    }
    // RGB32 keeps each pixel in a 32-bit value, so the channels are taken by qRed and its siblings
    // rather than by byte position, which depends on the machine's byte order.
    const QRgb* pixels = reinterpret_cast<const QRgb*>(in) + first;
    for (int column = 0; column < count; ++column, out += 3) {
        out[0] = static_cast<std::uint8_t>(qRed(pixels[column]));
        out[1] = static_cast<std::uint8_t>(qGreen(pixels[column]));
        out[2] = static_cast<std::uint8_t>(qBlue(pixels[column]));
    }
}

}  // namespace zelvor
