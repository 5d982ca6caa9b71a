#pragma once
// The three barcode blocks of the classic and sections labels (Kod 1, Kod 2,
// SSCC), stacked from the table bottom and centred on the label.

#include "core/form_values.h"
#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print/print_layout.h"
#include "storage/template_names.h"

#include <QImage>
#include <QString>

#include <array>
#include <vector>

namespace zelvor {

struct BarcodeBlock {
    int index = 1;
    bool shown = true;
    QImage fitted;  // exactly the box, Format_RGB888
    int left = 0;
    int top = 0;
    double hri_x = 0.0;  // centre of the HRI line
    int hri_y = 0;       // its ascender line
    QString hri;
    PrintFont hri_font;
    double hri_width = 0.0;
    int hri_ink_bottom = 0;  // lowest drawn row of the HRI line below hri_y
    PrintedSymbol symbol;
};

struct BarcodeStack {
    std::array<BarcodeBlock, 3> blocks;
    std::array<int, 3> formula_tops{};  // the tops as the stacking formulas give them
    std::array<int, 2> formula_gaps{};  // S(g1), S(g2)
    std::array<int, 2> gaps{};          // the print gaps used, after making room for the HRI lines
};

// All three payloads are built (hidden blocks too); a hidden block keeps its
// place. When the lowest shown HRI line would not end inside the image, both
// gaps shrink equally, just enough that it ends at least S(4) above the bottom
// edge, down to no gap at all (but never over the HRI line above). UserError
// naming the symbol and its settings when a shown HRI line still does not fit.
BarcodeStack compute_barcode_stack(const GeneratedLabel& label, const FormValues& form, const Json& layout,
                                   const PrintScale& ps, int table_bottom, const RuvoContext& ruvo = {},
                                   const Gs1FormReading& reading = {});

// Symbol and HRI line of every shown block, and the record of each shown symbol.
void append_barcode_stack(LabelDrawing& drawing, const BarcodeStack& stack, const QColor& hri_color);

}  // namespace zelvor
