#pragma once
// The fixed blocks of a classic label on the preview canvas; the sections
// label shares the head and the barcode blocks.

#include "render/barcode_payloads.h"
#include "render/preview/preview_page_input.h"

#include <QPoint>

#include <string_view>

namespace zelvor {

// Base origin: (px(x0), py(y0)) of `base`.
QPoint preview_base_origin(const PreviewPageInput& in);

void _draw_preview_logo(PreviewItems& items, const PreviewPageInput& in, QPoint base);
void _draw_preview_sender(PreviewItems& items, const PreviewPageInput& in, QPoint base);
void _draw_preview_receiver(PreviewItems& items, const PreviewPageInput& in, QPoint base);
void _draw_preview_line(PreviewItems& items, const PreviewPageInput& in, QPoint base);

struct PreviewTableGrid {
    int table_x = 0, table_y = 0, table_w = 0;
    int h_product = 0, h_row1 = 0, h_row2 = 0, h_row3 = 0;
    int table_bottom = 0;
    int col1 = 0, col2 = 0;
    int text_pad_x = 0, product_y = 0, label_y = 0, value_y = 0;
};

// Frame in `page_outline` and five black grid lines, all 1 pixel wide.
PreviewTableGrid _draw_preview_table_grid(PreviewItems& items, const PreviewPageInput& in, QPoint base);
// The texts of one of the seven table sections.
void _draw_preview_table_block(PreviewItems& items, const PreviewPageInput& in, std::string_view section_key,
                               const PreviewTableGrid& grid);

// Symbol fitted into its box and centred on `page_centre`, HRI text under it;
// returns the top for the next block.
int _draw_preview_barcode_block(PreviewItems& items, const PreviewPageInput& in, int index,
                                const BarcodePayload& payload, double page_centre, int current_top);

// The `x` and `y` of a table section's entry in `section_offsets` (0 when missing).
std::pair<double, double> preview_section_offset(const Json& layout, std::string_view section_key);

// A text's lines as the canvas gets them: split at line breaks, joined by "\n",
// a final line break dropped.
QStringList split_preview_lines(const QString& text);

}  // namespace zelvor
