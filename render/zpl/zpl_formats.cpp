#include "render/zpl/zpl_formats.h"

#include "render/print/label_drawing.h"
#include "render/render_memo.h"
#include "render/zpl/zpl_code128_data.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_settings_check.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zelvor {

namespace {

// A printer has black or nothing: a colour darker than this prints black,
// so that grey texts stay on the label instead of dropping under the threshold.
constexpr int INK_BELOW_LUMINANCE = 224;

QColor ink_of(const QColor& color)
{
    if (color.alpha() == 0)
        return color;
    const int luminance = (77 * color.red() + 150 * color.green() + 29 * color.blue()) >> 8;
    return luminance < INK_BELOW_LUMINANCE ? QColor(Qt::black) : QColor(Qt::white);
}

std::string field_origin(int x, int y)
{
    return "^FO" + std::to_string(x) + "," + std::to_string(y);
}

void append_symbol(std::string& format, const ZplSymbol& symbol)
{
    if (symbol.as_picture) {
        format += field_origin(symbol.bars.x(), symbol.bars.y()) + zpl_graphic_field(zpl_symbol_picture(symbol)) +
                  "^FS\n";
        return;
    }
    const ZplFieldData data = zpl_code128_field_data(symbol.values);
    format += "^BY" + std::to_string(symbol.module_dots) + "\n";
    format += field_origin(symbol.bars.x(), symbol.bars.y()) + "^BC" + symbol.orientation + "," +
              std::to_string(symbol.bar_height) + ",N,N,N,N";
    if (data.hex_escapes)
        format += "^FH_";
    format += "^FD" + data.text + "^FS\n";
}

}  // namespace

QImage zpl_background_raster(const ZplLabelPlan& plan)
{
    LabelDrawing drawing = plan.drawing;
    leave_symbols_out(drawing);
    // Painted as paint_label_drawing paints, left in RGB32: the threshold reads it as it is.
    QImage canvas(std::max(1, drawing.width), std::max(1, drawing.height), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (DrawItem& item : drawing.items) {
        if (item.kind != DrawKind::image)
            item.color = ink_of(item.color);
        paint_draw_item(painter, item);
    }
    painter.end();
    return canvas;
}

std::string zpl_label_format(const ZplLabelPlan& plan, const ZplLabelSettings& settings)
{
    std::string format = "^XA\n^CI28\n";
    format += "^PW" + std::to_string(plan.width_dots) + "\n^LL" + std::to_string(plan.height_dots) + "\n^LH0,0\n";
    if (settings.darkness) {
        char darkness[8];
        std::snprintf(darkness, sizeof darkness, "%02d", *settings.darkness);
        format += std::string("~SD") + darkness + "\n";
    }
    if (settings.speed)
        format += "^PR" + std::to_string(*settings.speed) + "," + std::to_string(*settings.speed) + "\n";
    const OneBitPicture picture = threshold_one_bit(zpl_background_raster(plan));
    format += field_origin(plan.label_origin.x(), plan.label_origin.y()) + zpl_graphic_field(picture) + "^FS\n";
    for (const ZplSymbol& symbol : plan.symbols)
        append_symbol(format, symbol);
    format += "^PQ" + std::to_string(settings.copies) + "\n^XZ\n";
    return format;
}

ZplFormatMaker make_zpl_format_maker(PrintContext context, const ZplLabelSettings& settings)
{
    check_zpl_label_settings(settings);
    // Shared, not copied per call: workers read the one context at the same time.
    auto shared = std::make_shared<const PrintContext>(std::move(context));
    // One memo for the maker's batch: what its labels share is computed once.
    auto memo = std::make_shared<RenderMemo>();
    return [shared, memo, settings](const GeneratedLabel& label) {
        const RenderMemoScope scope(memo.get());
        return zpl_label_format(plan_zpl_label(*shared, label, settings), settings);
    };
}

}  // namespace zelvor
