#pragma once
// A label at print resolution as the page builder reads it: either one full
// raster, or the batch's static layer (shared by every page, read-only) with
// bands of rows that the page painted over copies of the layer's rows.

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace zelvor {

// Label rows [top, top + rows.height()) as this page shows them; same width and format as the base.
struct PrintLabelBand {
    int top = 0;
    QImage rows;
};

class PrintLabelRaster {
public:
    PrintLabelRaster() = default;
    // A full raster of its own; implicit, so that a renderer may hand back a plain image.
    PrintLabelRaster(QImage full);  // NOLINT(google-explicit-constructor)
    // The shared base with bands over it; bands must not overlap and must lie inside the base.
    PrintLabelRaster(std::shared_ptr<const QImage> base, std::vector<PrintLabelBand> bands);

    int width() const { return base_ ? base_->width() : 0; }
    int height() const { return base_ ? base_->height() : 0; }
    QImage::Format format() const { return base_ ? base_->format() : QImage::Format_Invalid; }
    int bytes_per_pixel() const { return base_ ? base_->depth() / 8 : 0; }
    bool is_null() const { return !base_ || base_->isNull(); }

    // The pixels of label row `row` (0 <= row < height()).
    const std::uint8_t* scan_line(int row) const;
    // Whether label row `row` is the base's own row, not a band's.
    bool row_from_base(int row) const
    {
        return band_of_row_.empty() || band_of_row_[static_cast<std::size_t>(row)] < 0;
    }

    const std::shared_ptr<const QImage>& base() const { return base_; }
    const std::vector<PrintLabelBand>& bands() const { return bands_; }

    // The label as one raster, in the base's format.
    QImage composed() const;
    // The same label in a format whose rows copy_rgb reads: this one when it is
    // RGB888 or RGB32, else a converted RGB888 raster.
    PrintLabelRaster with_rgb_rows() const;
    // Pixels [first, first + count) of label row `row` as packed RGB bytes into
    // `out`; the raster must be RGB888 or RGB32.
    void copy_rgb(int row, int first, int count, std::uint8_t* out) const;

private:
    std::shared_ptr<const QImage> base_;
    std::vector<PrintLabelBand> bands_;
    std::vector<std::int16_t> band_of_row_;  // per label row: index into bands_, or -1; empty without bands
};

}  // namespace zelvor
