#pragma once
// The geometry of a label's data table in layout units, as print and preview
// both read it; each renderer scales it with its own rounding.

#include "storage/json.h"

#include <optional>

namespace zelvor {

struct TableGeometryUnits {
    double x = 0, y = 0, w = 0;  // top-left from the base origin, and width
    double h_product = 0, h_row1 = 0, h_row2 = 0, h_row3 = 0;
    double col1 = 0;
    std::optional<double> col2;  // read only where the table has a second column line
    double text_pad_x = 0, product_y = 0, label_y = 0, value_y = 0;
};

// The numbers of a `table` section, read in a fixed order so that the first
// missing or unreadable key is the one named in the UserError.
TableGeometryUnits read_table_geometry(const Json& table, bool with_second_column);

}  // namespace zelvor
