#pragma once
// The smallest lossless colour space that holds a print page: DeviceGray when
// every pixel is grey, Indexed with the page's exact palette when it has at most
// 256 colours, DeviceRGB otherwise. One sample row per page row in that space.

#include "render/print/print_pages.h"

#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace zelvor {

enum class PdfColourKind { Gray, Indexed, Rgb };

class PdfPageColours {
public:
    // DeviceRGB, which holds every page.
    PdfPageColours() = default;
    // The smallest space that holds the page: the label's pixels and the white around it.
    static PdfPageColours for_page(const PrintPage& page);
    // The smallest space that holds every one of the pages.
    static PdfPageColours for_pages(std::initializer_list<const PrintPage*> pages);
    static PdfPageColours gray();
    // `palette`: distinct 0xRRGGBB values, at most 256.
    static PdfPageColours indexed(std::vector<QRgb> palette);

    PdfColourKind kind() const { return kind_; }
    int components() const { return kind_ == PdfColourKind::Rgb ? 3 : 1; }
    int row_bytes() const { return PRINT_PAGE_WIDTH * components(); }
    const std::vector<QRgb>& palette() const { return palette_; }

    // The /ColorSpace value of the image dictionary.
    std::string pdf_colour_space() const;

    // Page row y as samples of this space; `row` holds row_bytes(). False when a
    // pixel of the row is not in the space (the row is then unusable).
    bool fill_row(const PrintPage& page, int y, std::span<std::uint8_t> row) const;

private:
    PdfColourKind kind_ = PdfColourKind::Rgb;
    std::vector<QRgb> palette_;  // sorted, for Indexed
};

}  // namespace zelvor
