#pragma once
// One label laid out at a thermal printer's dots: the print renderers' drawing
// of the label fitted to the label stock, and where each of its symbols goes
// as a native Code 128 field.

#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print_context.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_label_settings.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace zelvor {

// ^BY takes module widths of 1 to 10 dots.
inline constexpr int ZPL_MAX_MODULE_DOTS = 10;

struct ZplSymbol {
    PrintedSymbol printed;    // the PDF renderer's record of it, in dots of this label's drawing
    std::vector<int> values;  // its shortest Code 128 symbol values, start to stop
    int module_dots = 0;      // ^BY
    int bar_height = 0;       // ^BC's height: the bar height the PDF draws in this box
    int modules = 0;          // of the bars alone, start to stop
    QRect bars;               // on the label, after the turn (the field's origin is its top-left)
    char orientation = 'N';   // ^BC: N, R (90° clockwise), I (180°), B (270° clockwise)
    bool as_picture = false;  // its element is turned by another angle: a picture of the bars instead
    int quiet_before_dots = 0;  // light room inside its box before the first bar, and after the last
    int quiet_after_dots = 0;
};

struct ZplLabelPlan {
    int width_dots = 0;     // ^PW
    int height_dots = 0;    // ^LL
    QPoint label_origin;    // where the drawing's top-left corner lies on the label
    LabelDrawing drawing;   // at the printer's dots, symbols still in it
    std::vector<ZplSymbol> symbols;
};

// The label drawn by the print renderers into the label stock less its margin
// on each side, as the PDF fits it into its label area (aspect kept, centred), and each symbol in the
// shortest encoding at the widest whole-dot module that its box holds (at most
// 10 dots), centred where the PDF centres it. UserError for settings out of
// range, a layout the renderers can't draw, a box too narrow for one dot a
// module, or bars that reach beyond the label.
ZplLabelPlan plan_zpl_label(const PrintContext& context, const GeneratedLabel& label, const ZplLabelSettings& settings);

// The bars of a symbol as a picture: module_dots per module, bar_height high, unturned.
OneBitPicture zpl_symbol_picture(const ZplSymbol& symbol);

}  // namespace zelvor
