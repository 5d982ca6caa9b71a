#include "render/print/print_pages.h"

#include <algorithm>
#include <cstring>

namespace zelvor {

namespace {

// Division rounding toward negative infinity, as the placement rule wants
// also for a label taller than the page.
int floor_div(int numerator, int denominator)
{
    int quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0)))
        --quotient;
    return quotient;
}

// Copies the part of one label row that falls on the page, starting at page column x.
void paste_row_segment(const PrintLabelRaster& label, int label_row, int x, std::uint8_t* page_row)
{
    const int first = std::max(0, -x);
    const int last = std::min(label.width(), PRINT_PAGE_WIDTH - x);
    if (first >= last)
        return;
    label.copy_rgb(label_row, first, last - first, page_row + 3 * (x + first));
}

}  // namespace

PrintPagePlacement _print_page_placement(int label_width, int label_height)
{
    const int inset = std::max(0, floor_div(PRINT_LABEL_AREA_WIDTH - label_width, 2));
    const int y = floor_div(PRINT_PAGE_HEIGHT - label_height, 2);
    return {QPoint(PRINT_PAGE_MARGIN + inset, y),
            QPoint(PRINT_PAGE_MARGIN + PRINT_LABEL_AREA_WIDTH + PRINT_LABEL_GAP + inset, y)};
}

PrintPage::PrintPage(PrintLabelRaster label)
    : label_(label.with_rgb_rows()),
      placement_(_print_page_placement(label_.width(), label_.height()))
{
}

int PrintPage::label_row_at(int y) const
{
    const int row = y - placement_.first.y();
    return (row >= 0 && row < label_.height()) ? row : -1;
}

bool PrintPage::same_label_rows(int a, int b) const
{
    const std::size_t bytes =
        static_cast<std::size_t>(label_.width()) * static_cast<std::size_t>(label_.bytes_per_pixel());
    // Comparing the unused top byte of RGB32 pixels too can only make equal rows
    // look different: that costs time, never pixels.
    return std::memcmp(label_.scan_line(a), label_.scan_line(b), bytes) == 0;
}

void PrintPage::fill_row(int y, std::span<std::uint8_t> row) const
{
    std::memset(row.data(), 0xFF, PRINT_PAGE_ROW_BYTES);
    const int label_row = label_row_at(y);
    if (label_row < 0)
        return;
    paste_row_segment(label_, label_row, placement_.first.x(), row.data());
    paste_row_segment(label_, label_row, placement_.second.x(), row.data());
}

QImage compose_print_page(const PrintLabelRaster& label)
{
    const PrintPage page(label);
    QImage result(PRINT_PAGE_WIDTH, PRINT_PAGE_HEIGHT, QImage::Format_RGB888);
    result.setDotsPerMeterX(11811);  // 300 dpi
    result.setDotsPerMeterY(11811);
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y)
        page.fill_row(y, std::span<std::uint8_t>(result.scanLine(y), PRINT_PAGE_ROW_BYTES));
    return result;
}

void _build_print_pages(const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label,
                        const std::function<void(int, const PrintPage&)>& on_page)
{
    for (std::size_t index = 0; index < labels.size(); ++index) {
        const PrintPage page(render_label(labels[index]));
        on_page(static_cast<int>(index), page);
    }
}

}  // namespace zelvor
