#include "render/zpl/zpl_formats.h"

#include "render/print/label_drawing.h"
#include "render/render_memo.h"
#include "render/zpl/zpl_background.h"
#include "render/zpl/zpl_code128_data.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_read_back.h"
#include "render/zpl/zpl_settings_check.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace zelvor {

namespace {

std::string field_origin(int x, int y)
{
    return "^FO" + std::to_string(x) + "," + std::to_string(y);
}

void append_symbol(std::string& format, const ZplSymbol& symbol)
{
    if (symbol.as_picture) {
        format += zpl_graphic_fields(zpl_symbol_picture(symbol), symbol.bars.x(), symbol.bars.y());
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

// What the calls of one maker share: the context, and the first label's
// picture, made by the first call, which later labels copy their unchanged rows from.
struct MakerBatch {
    PrintContext context;
    std::once_flag reference_made;
    std::unique_ptr<const ZplBackgroundPictures> pictures;
};

}  // namespace

QImage zpl_background_raster(const ZplLabelPlan& plan)
{
    return paint_zpl_background(zpl_background_drawing(plan));
}

std::string zpl_label_format(const ZplLabelPlan& plan, const ZplLabelSettings& settings)
{
    return zpl_label_format(plan, settings, threshold_one_bit(zpl_background_raster(plan)));
}

std::string zpl_label_format(const ZplLabelPlan& plan, const ZplLabelSettings& settings,
                             const OneBitPicture& picture)
{
    // No ^CI: every text of the label is in the picture, and no field holds text.
    std::string format = "^XA\n";
    format += "^PW" + std::to_string(plan.width_dots) + "\n^LL" + std::to_string(plan.height_dots) + "\n^LH0,0\n";
    if (settings.darkness) {
        char darkness[8];
        std::snprintf(darkness, sizeof darkness, "%02d", *settings.darkness);
        format += std::string("~SD") + darkness + "\n";
    }
    if (settings.speed)
        format += "^PR" + std::to_string(*settings.speed) + "," + std::to_string(*settings.speed) + "\n";
    format += zpl_graphic_fields(picture, plan.label_origin.x(), plan.label_origin.y());
    for (const ZplSymbol& symbol : plan.symbols)
        append_symbol(format, symbol);
    format += "^PQ" + std::to_string(settings.copies) + "\n^XZ\n";
    return format;
}

ZplFormatMaker make_zpl_format_maker(PrintContext context, const ZplLabelSettings& settings)
{
    check_zpl_label_settings(settings);
    // Shared, not copied per call: workers read the one context at the same time.
    auto shared = std::make_shared<MakerBatch>();
    shared->context = std::move(context);
    // One memo for the maker's batch: what its labels share is computed once.
    auto memo = std::make_shared<RenderMemo>();
    return [shared, memo, settings](const GeneratedLabel& label) {
        const RenderMemoScope scope(memo.get());
        const ZplLabelPlan plan = plan_zpl_label(shared->context, label, settings);
        LabelDrawing background = zpl_background_drawing(plan);
        std::call_once(shared->reference_made, [&] {
            auto pictures = std::make_unique<const ZplBackgroundPictures>(background);
            // Before any format leaves: the first label's symbols, as the printer will draw them, must read.
            read_back_zpl_label(plan, pictures->picture(background), label);
            shared->pictures = std::move(pictures);
        });
        return zpl_label_format(plan, settings, shared->pictures->picture(background));
    };
}

}  // namespace zelvor
