#pragma once
// What a thermal printer's formats are made for: its resolution, the label
// stock and the copies of each pallet's label.

#include <optional>

namespace zelvor {

struct ZplLabelSettings {
    int dpi = 203;                 // 203, 300 or 600
    double label_width_mm = 148;   // the label stock, portrait
    double label_height_mm = 210;
    int copies = 2;                // ^PQ: the PDF prints two of each label too
    // Kept free on each side: stock registers to about ±1 mm, and what lies on its very edge is cut.
    double margin_mm = 1.5;
    std::optional<int> darkness;   // sent only when set
    std::optional<int> speed;      // sent only when set
};

// 203, 300 and 600 dpi are 8, 12 and 24 dots per millimetre, as ZPL counts them.
constexpr int zpl_dots_per_mm(int dpi) { return dpi >= 600 ? 24 : dpi >= 300 ? 12 : 8; }

}  // namespace zelvor
