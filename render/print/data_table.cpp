#include "render/print/data_table.h"

#include "layout/layout_defaults.h"
#include "layout/layout_numbers.h"
#include "layout/table_geometry.h"
#include "render/text_drawing.h"

namespace zelvor {

TableGeometry compute_table_geometry(const Json& table, const PrintScale& ps, bool with_second_column)
{
    const TableGeometryUnits units = read_table_geometry(table, with_second_column);
    TableGeometry t;
    t.tx = ps.x0 + ps.S(units.x);
    t.ty = ps.y0 + ps.S(units.y);
    t.tw = ps.S(units.w);
    t.hp = ps.S(units.h_product);
    t.h1 = ps.S(units.h_row1);
    t.h2 = ps.S(units.h_row2);
    t.h3 = ps.S(units.h_row3);
    t.c1 = ps.S(units.col1);
    if (units.col2)
        t.c2 = ps.S(*units.col2);
    t.r1 = t.ty + t.hp;
    t.r2 = t.r1 + t.h1;
    t.r3 = t.r2 + t.h2;
    t.bottom = t.ty + t.hp + t.h1 + t.h2 + t.h3;
    t.pad = ps.S(units.text_pad_x);
    t.product_y = ps.S(units.product_y);
    t.label_y = ps.S(units.label_y);
    t.value_y = ps.S(units.value_y);
    return t;
}

namespace {

std::pair<int, int> block_offset(const Json& layout, std::string_view section_key, const PrintScale& ps)
{
    const auto [dx, dy] = _get_table_section_offset(layout, section_key);
    return {ps.S(layout_double(dx, "x")), ps.S(layout_double(dy, "y"))};
}

}  // namespace

void append_table_block(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps, const TableGeometry& t,
                        std::string_view section_key, int cell_left, int row_top, const QString& label,
                        const QString& value, const std::string& role_suffix)
{
    if (!_is_section_visible(layout, section_key))
        return;
    const auto [dx, dy] = block_offset(layout, section_key, ps);
    const QColor color = layout_color(layout, "text_dark");
    const std::string role = std::string(section_key);
    const int x = cell_left + t.pad + dx;
    append_text(items, x, row_top + t.label_y + dy, label, color, required_layout_font(layout, "table_label", ps.scale),
                role + ".label" + role_suffix);
    append_text(items, x, row_top + t.value_y + dy, value, color,
                required_layout_font(layout, "table_value", ps.scale), role + ".value" + role_suffix);
}

void append_table_product(std::vector<DrawItem>& items, const Json& layout, const PrintScale& ps, const TableGeometry& t,
                          const QString& product)
{
    if (!_is_section_visible(layout, "table_product"))
        return;
    const auto [dx, dy] = block_offset(layout, "table_product", ps);
    append_text(items, t.tx + t.pad + dx, t.ty + t.product_y + dy, product, layout_color(layout, "text_dark"),
                required_layout_font(layout, "table_product", ps.scale), "table_product.value");
}

}  // namespace zelvor
