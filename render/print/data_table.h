#pragma once
// The data area below the head: table geometry and the cell texts.

#include "render/draw_items.h"
#include "render/print/print_layout.h"

#include <string_view>
#include <vector>

namespace zelvor {

struct TableGeometry {
    int tx = 0, ty = 0, tw = 0;  // top-left and width
    int hp = 0, h1 = 0, h2 = 0, h3 = 0;
    int c1 = 0, c2 = 0;          // c2 only read by the classic table
    int r1 = 0, r2 = 0, r3 = 0;  // tops of rows 1 to 3
    int bottom = 0;
    int pad = 0, product_y = 0, label_y = 0, value_y = 0;
};

TableGeometry compute_table_geometry(const Json& table, const PrintScale& ps, bool with_second_column);

// One block's label (font `table_label`) and value (font `table_value`) at the
// cell's left edge and row top, moved by the block's section offset; nothing
// when the block's section is hidden. An empty label_key draws no label.
void append_table_block(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps, const TableGeometry& t,
                        std::string_view section_key, int cell_left, int row_top, const QString& label,
                        const QString& value, const std::string& role_suffix = "");

// The product row's text (font `table_product`).
void append_table_product(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps, const TableGeometry& t,
                          const QString& product);

}  // namespace zelvor
