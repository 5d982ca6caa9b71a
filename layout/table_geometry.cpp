#include "layout/table_geometry.h"

#include "layout/layout_numbers.h"

namespace zelvor {

TableGeometryUnits read_table_geometry(const Json& table, bool with_second_column)
{
    TableGeometryUnits t;
    t.x = required_layout_double(table, "x");
    t.y = required_layout_double(table, "y");
    t.w = required_layout_double(table, "w");
    t.h_product = required_layout_double(table, "h_product");
    t.h_row1 = required_layout_double(table, "h_row1");
    t.h_row2 = required_layout_double(table, "h_row2");
    t.h_row3 = required_layout_double(table, "h_row3");
    t.col1 = required_layout_double(table, "col1");
    if (with_second_column)
        t.col2 = required_layout_double(table, "col2");
    t.text_pad_x = required_layout_double(table, "text_pad_x");
    t.product_y = required_layout_double(table, "product_y");
    t.label_y = required_layout_double(table, "label_y");
    t.value_y = required_layout_double(table, "value_y");
    return t;
}

}  // namespace zelvor
