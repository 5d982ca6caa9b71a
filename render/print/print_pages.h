#pragma once
// A4 landscape print pages at 300 dpi: the same label image twice, side by side.
// A page is described by its label raster and the two paste positions; its rows
// are produced on demand so that a batch never holds whole page rasters.

#include "core/gs1_core.h"
#include "render/print/print_label_raster.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zelvor {

inline constexpr int PRINT_PAGE_WIDTH = 3508;
inline constexpr int PRINT_PAGE_HEIGHT = 2480;
inline constexpr int PRINT_PAGE_MARGIN = 120;
inline constexpr int PRINT_LABEL_GAP = 80;
inline constexpr int PRINT_LABEL_AREA_WIDTH =
    (PRINT_PAGE_WIDTH - 2 * PRINT_PAGE_MARGIN - PRINT_LABEL_GAP) / 2;          // 1594
inline constexpr int PRINT_LABEL_AREA_HEIGHT = PRINT_PAGE_HEIGHT - 2 * PRINT_PAGE_MARGIN;  // 2240
inline constexpr int PRINT_PAGE_DPI = 300;
inline constexpr int PRINT_PAGE_ROW_BYTES = PRINT_PAGE_WIDTH * 3;

// The label raster for one label, fitted into the label area (a plain QImage converts).
using PrintLabelRenderer = std::function<PrintLabelRaster(const GeneratedLabel&)>;

struct PrintPagePlacement {
    QPoint first;   // top-left corner of the left copy
    QPoint second;  // top-left corner of the right copy
};

// Where a label image of w x h pixels goes on the page (divisions round down).
PrintPagePlacement _print_page_placement(int label_width, int label_height);

// One page: the label raster and where its copies go. RGB888 and RGB32 labels
// are read as they are (RGB32 rows are converted only as far as a page row needs
// them); other formats are converted to RGB888 first.
class PrintPage {
public:
    PrintPage() = default;
    explicit PrintPage(PrintLabelRaster label);

    const PrintLabelRaster& label() const { return label_; }
    const PrintPagePlacement& placement() const { return placement_; }

    // Page row y (0 <= y < PRINT_PAGE_HEIGHT) as packed RGB bytes; `row` holds
    // PRINT_PAGE_ROW_BYTES. A copy that reaches beyond the page is clipped, and
    // the right copy covers the left one where they meet, as pasting would.
    void fill_row(int y, std::span<std::uint8_t> row) const;
    // The label row that page row y shows, or -1 for a row of plain white.
    int label_row_at(int y) const;
    // Whether two label rows hold the same pixels.
    bool same_label_rows(int a, int b) const;

private:
    PrintLabelRaster label_;
    PrintPagePlacement placement_;
};

// The full page raster (Format_RGB888): white, the label pasted twice.
QImage compose_print_page(const PrintLabelRaster& label);

// Renders the labels one at a time, in order, and hands each page to `on_page`
// (page index from 0) before the next label is rendered.
void _build_print_pages(const std::vector<GeneratedLabel>& labels, const PrintLabelRenderer& render_label,
                        const std::function<void(int, const PrintPage&)>& on_page);

}  // namespace zelvor
