#include "render/zpl/zpl_read_back.h"

#include "render/print/symbol_read_back.h"

#include <QTransform>

#include <algorithm>

namespace zelvor {

namespace {

void draw_black_dots(QImage& label, const OneBitPicture& bits, QPoint at)
{
    for (int y = 0; y < bits.height; ++y) {
        const int row = at.y() + y;
        if (row < 0 || row >= label.height())
            continue;
        uchar* line = label.scanLine(row);
        for (int x = 0; x < bits.width; ++x) {
            const int column = at.x() + x;
            if (column >= 0 && column < label.width() && bits.black(x, y))
                std::fill_n(line + column * 3, 3, uchar{0});
        }
    }
}

// ^BC turns its field clockwise: R by 90°, I by 180°, B by 270°.
int clockwise_degrees(char orientation)
{
    switch (orientation) {
    case 'R':
        return 90;
    case 'I':
        return 180;
    case 'B':
        return 270;
    default:
        return 0;
    }
}

}  // namespace

QImage zpl_printed_label(const ZplLabelPlan& plan, const OneBitPicture& picture)
{
    QImage label(std::max(1, plan.width_dots), std::max(1, plan.height_dots), QImage::Format_RGB888);
    label.fill(Qt::white);
    draw_black_dots(label, picture, plan.label_origin);
    for (const ZplSymbol& symbol : plan.symbols) {
        const OneBitPicture bars = zpl_symbol_picture(symbol);
        const int turn = symbol.as_picture ? 0 : clockwise_degrees(symbol.orientation);
        if (turn == 0) {
            draw_black_dots(label, bars, symbol.bars.topLeft());
            continue;
        }
        // Turned as the printer turns the field, about the field's origin at the bars' top-left.
        OneBitPicture turned(turn == 180 ? bars.width : bars.height, turn == 180 ? bars.height : bars.width);
        for (int y = 0; y < bars.height; ++y)
            for (int x = 0; x < bars.width; ++x) {
                if (!bars.black(x, y))
                    continue;
                if (turn == 90)
                    turned.set_black(bars.height - 1 - y, x);
                else if (turn == 180)
                    turned.set_black(bars.width - 1 - x, bars.height - 1 - y);
                else
                    turned.set_black(y, bars.width - 1 - x);
            }
        draw_black_dots(label, turned, symbol.bars.topLeft());
    }
    return label;
}

void read_back_zpl_label(const ZplLabelPlan& plan, const OneBitPicture& picture, const GeneratedLabel& label)
{
    // The symbols as the printer draws them, in the PDF read-back's terms: each box
    // where it lies on the whole label, the printer's bar height centred in it.
    LabelDrawing printed;
    printed.width = plan.width_dots;
    printed.height = plan.height_dots;
    for (const ZplSymbol& symbol : plan.symbols) {
        const DrawItem* box = plan.drawing.find(symbol.printed.role);
        if (box == nullptr)
            continue;
        DrawItem item;
        item.kind = DrawKind::image;
        item.role = box->role;
        item.at = box->at + QPointF(plan.label_origin);
        printed.items.push_back(std::move(item));
        PrintedSymbol s = symbol.printed;
        s.symbol_height = symbol.bar_height;
        printed.symbols.push_back(std::move(s));
    }
    read_back_label_symbols(printed, zpl_printed_label(plan, picture), label, true);
}

}  // namespace zelvor
