/*
 * Picks a colour space for one or more print pages and turns page rows into samples of it.
 * Choosing scans the label pixels that land on a page into a set seeded with white, then takes
 * grey, a palette or RGB from what was found. Filling a row paints it white and lays the label's
 * two copies over it, looking each new colour up in the sorted palette. Both passes read pixels
 * through the same row reader, so their 0xRRGGBB values compare directly.
 */
#include "render/print/pdf_page_colours.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace zelvor {

namespace {

constexpr QRgb WHITE = 0xFFFFFF;
constexpr std::size_t MAX_PALETTE = 256;

bool is_gray(QRgb rgb)
{
    return qRed(rgb) == qGreen(rgb) && qGreen(rgb) == qBlue(rgb);
}

// Label pixel `column` of label row `row` as 0xRRGGBB (labels are RGB888 or RGB32).
class LabelRowReader {
public:
    LabelRowReader(const PrintLabelRaster& label, int row)
        : bytes_(label.scan_line(row)), rgb888_(label.format() == QImage::Format_RGB888)
    {
    }
    // The column isn't checked; callers keep it within visible_columns.
    QRgb operator()(int column) const
    {
        if (rgb888_) {
            const std::uint8_t* p = bytes_ + 3 * static_cast<std::size_t>(column);
            return (QRgb(p[0]) << 16) | (QRgb(p[1]) << 8) | QRgb(p[2]);
        }
        QRgb pixel;
        // A 32-bit pixel is a native-endian QRgb, so it is copied whole; the mask drops the top
        // byte, which would otherwise make equal colours differ.
        std::memcpy(&pixel, bytes_ + 4 * static_cast<std::size_t>(column), 4);
        return pixel & 0xFFFFFF;
    }

private:
    const std::uint8_t* bytes_;
    bool rgb888_;
};

// The label columns that fall on the page for a copy at page column x.
void visible_columns(int label_width, int x, int& first, int& last)
{
    // With x = -10 the first ten label columns lie left of the page, so first is 10. A copy wholly
    // off the page gives first >= last, which callers treat as empty.
    first = std::max(0, -x);
    last = std::min(label_width, PRINT_PAGE_WIDTH - x);
}

}  // namespace

PdfPageColours PdfPageColours::gray()
{
    PdfPageColours colours;
    colours.kind_ = PdfColourKind::Gray;
    return colours;
}

PdfPageColours PdfPageColours::indexed(std::vector<QRgb> palette)
{
    PdfPageColours colours;
    colours.kind_ = PdfColourKind::Indexed;
    // Masked before sorting, so that values differing only in alpha merge into one entry and match
    // what the row reader returns.
    for (QRgb& colour : palette)
        colour &= 0xFFFFFF;
    // fill_row finds samples by binary search, and a sample is the colour's position here, so the
    // order must stay as pdf_colour_space writes it.
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    colours.palette_ = std::move(palette);
    return colours;
}

namespace {

// Adds the colours of the page's visible pixels to `seen`; false once there
// are more than a palette holds and one of them is not grey.
bool collect_colours(const PrintPage& page, std::unordered_set<QRgb>& seen, bool& gray)
{
    const PrintLabelRaster& label = page.label();
    // Only the columns that land on the page count: a colour cut off by the
    // page edge must not push the page into a larger colour space.
    int first = 0;
    int last = 0;
    int second_first = 0;
    int second_last = 0;
    visible_columns(label.width(), page.placement().first.x(), first, last);
    visible_columns(label.width(), page.placement().second.x(), second_first, second_last);
    // Both copies show the same label, so one column range spanning both visible parts saves
    // reading it twice. An empty range must not widen it.
    if (second_first < second_last) {
        first = first < last ? std::min(first, second_first) : second_first;
        last = std::max(last, second_last);
    }
    // White is already in the set, so starting from it skips nothing that counts; later runs of
    // one colour cost a single insert.
    QRgb previous = WHITE;
    for (int row = 0; row < label.height(); ++row) {
        const int y = page.placement().first.y() + row;
        if (y < 0 || y >= PRINT_PAGE_HEIGHT)
            continue;  // cut off by the page edge
        const LabelRowReader read(label, row);
        for (int column = first; column < last; ++column) {
            const QRgb rgb = read(column);
            if (rgb == previous)
                continue;
            previous = rgb;
            gray = gray && is_gray(rgb);
            // The set may grow to 257 entries, one past the limit, which is enough to tell that a
            // palette won't do.
            if (seen.size() <= MAX_PALETTE)
                seen.insert(rgb);
            // Grey pages never stop here, having at most 256 values. After 256 greys, one red
            // pixel makes 257 entries and clears `gray`, so the scan ends.
            if (!gray && seen.size() > MAX_PALETTE)
                return false;
        }
    }
    return true;
}

}  // namespace

PdfPageColours PdfPageColours::for_page(const PrintPage& page)
{
    return for_pages({&page});
}

PdfPageColours PdfPageColours::for_pages(std::initializer_list<const PrintPage*> pages)
{
    // One set and one flag run through all the pages, so the result holds their colours together,
    // not just each page's own.
    std::unordered_set<QRgb> seen{WHITE};
    bool gray = true;
    for (const PrintPage* page : pages)
        if (!collect_colours(*page, seen, gray))
            return PdfPageColours();
    if (gray)
        return PdfPageColours::gray();
    return PdfPageColours::indexed(std::vector<QRgb>(seen.begin(), seen.end()));
}

std::string PdfPageColours::pdf_colour_space() const
{
    switch (kind_) {
    case PdfColourKind::Gray:
        return "/DeviceGray";
    case PdfColourKind::Rgb:
        return "/DeviceRGB";
    case PdfColourKind::Indexed:
        break;
    }
    std::string table;
    table.reserve(palette_.size() * 6);
    for (const QRgb colour : palette_) {
        char hex[7];
        std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(colour & 0xFFFFFF));
        table += hex;
    }
    // The number is the highest index, not the count: black, red and white give [/Indexed
    // /DeviceRGB 2 <000000FF0000FFFFFF>].
    return "[/Indexed /DeviceRGB " + std::to_string(palette_.size() - 1) + " <" + table + ">]";
}

bool PdfPageColours::fill_row(const PrintPage& page, int y, std::span<std::uint8_t> row) const
{
    if (kind_ == PdfColourKind::Rgb) {
        page.fill_row(y, row);
        return true;
    }
    std::uint8_t white = 0xFF;
    if (kind_ == PdfColourKind::Indexed) {
        const auto at = std::lower_bound(palette_.begin(), palette_.end(), WHITE);
        // The page around the label is white, so a palette without white can't hold any row.
        if (at == palette_.end() || *at != WHITE)
            return false;
        white = static_cast<std::uint8_t>(at - palette_.begin());
    }
    std::memset(row.data(), white, PRINT_PAGE_WIDTH);
    const int label_row = page.label_row_at(y);
    if (label_row < 0)
        return true;
    const PrintLabelRaster& label = page.label();
    const LabelRowReader read(label, label_row);
    // Where the copies meet, the right one covers the left, as pasting would.
    for (const int x : {page.placement().first.x(), page.placement().second.x()}) {
        int first = 0;
        int last = 0;
        visible_columns(label.width(), x, first, last);
        // x + first is the page column of the first visible pixel: for x = -10, first is 10 and
        // writing starts at column 0.
        std::uint8_t* out = row.data() + (x + first);
        QRgb previous = WHITE;
        std::uint8_t sample = white;
        for (int column = first; column < last; ++column, ++out) {
            const QRgb rgb = read(column);
            // The sample is worked out only when the colour changes; a run reuses it. White pixels
            // are written too, so the second copy hides the first even where it is blank.
            if (rgb != previous) {
                previous = rgb;
                if (kind_ == PdfColourKind::Gray) {
                    if (!is_gray(rgb))
                        return false;
                    sample = static_cast<std::uint8_t>(qRed(rgb));
                } else {
                    const auto at = std::lower_bound(palette_.begin(), palette_.end(), rgb);
                    if (at == palette_.end() || *at != rgb)
                        return false;
                    sample = static_cast<std::uint8_t>(at - palette_.begin());
                }
            }
            *out = sample;
        }
    }
    return true;
}

}  // namespace zelvor
