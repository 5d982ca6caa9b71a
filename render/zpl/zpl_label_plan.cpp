#include "render/zpl/zpl_label_plan.h"

#include "core/code128.h"
#include "core/user_error.h"
#include "render/print/label_drawing.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_settings_check.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zelvor {

namespace {

const DrawItem* symbol_item(const LabelDrawing& drawing, const std::string& role)
{
    for (const DrawItem& item : drawing.items)
        if (item.kind == DrawKind::image && item.role == role)
            return &item;
    return nullptr;
}

// A rectangle of a box of box_w x box_h turned with the box by `rotation`
// degrees counter-clockwise, as _rotate_image_by_quadrants turns the box's pixels.
QRect turned(const QRect& r, int box_w, int box_h, int rotation)
{
    switch (rotation) {
    case 90:
        return {r.y(), box_w - r.x() - r.width(), r.height(), r.width()};
    case 180:
        return {box_w - r.x() - r.width(), box_h - r.y() - r.height(), r.width(), r.height()};
    case 270:
        return {box_h - r.y() - r.height(), r.x(), r.height(), r.width()};
    default:
        return r;
    }
}

char orientation_of(int rotation)
{
    switch (rotation) {
    case 90:
        return 'B';  // a quarter turn counter-clockwise reads from the bottom up
    case 180:
        return 'I';
    case 270:
        return 'R';
    default:
        return 'N';
    }
}

ZplSymbol place_symbol(const PrintedSymbol& printed, const DrawItem& item, QPoint origin, int dpi)
{
    ZplSymbol symbol;
    symbol.printed = printed;
    symbol.values = gs1_128_symbol_values(printed.element_string, Code128CodeSet::automatic);
    symbol.modules = static_cast<int>(codes_to_modules(symbol.values).size());
    const int with_quiet = symbol.modules + 2 * printed.quiet_zone_modules;
    symbol.module_dots = std::min(ZPL_MAX_MODULE_DOTS, printed.box_width / std::max(1, with_quiet));
    if (symbol.module_dots < 1)
        throw UserError("Kod „" + printed.name + "” nie mieści się w swoim polu przy " + std::to_string(dpi) +
                        " dpi: potrzebuje " + std::to_string(with_quiet) + " punktów szerokości, a pole ma " +
                        std::to_string(printed.box_width) + ". Powiększ pole kodu w układzie.");
    symbol.bar_height = std::max(1, printed.symbol_height);
    const int left = std::max(0, (printed.box_width - with_quiet * symbol.module_dots) / 2) +
                     printed.quiet_zone_modules * symbol.module_dots;
    const int top = std::max(0, (printed.box_height - symbol.bar_height) / 2);
    const int bars_width = symbol.modules * symbol.module_dots;
    symbol.quiet_before_dots = left;
    symbol.quiet_after_dots = printed.box_width - left - bars_width;
    const QRect in_box(left, top, bars_width, symbol.bar_height);
    const QRect on_box = turned(in_box, printed.box_width, printed.box_height, printed.rotation);
    const QPoint box_corner(static_cast<int>(std::floor(item.at.x())), static_cast<int>(std::floor(item.at.y())));
    symbol.bars = on_box.translated(box_corner + origin);
    symbol.orientation = orientation_of(printed.rotation);
    symbol.as_picture = printed.other_angle;
    return symbol;
}

}  // namespace

ZplLabelPlan plan_zpl_label(const PrintContext& context, const GeneratedLabel& label, const ZplLabelSettings& settings)
{
    check_zpl_label_settings(settings);
    ZplLabelPlan plan;
    plan.width_dots = zpl_label_width_dots(settings);
    plan.height_dots = zpl_label_height_dots(settings);
    // Fitted into the stock less its margins, centred there as the PDF centres the label in its area.
    const int margin = zpl_margin_dots(settings);
    const int area_width = plan.width_dots - 2 * margin;
    const int area_height = plan.height_dots - 2 * margin;
    plan.drawing = compute_label_drawing(context, label, area_width, area_height);
    plan.label_origin = QPoint(margin + std::max(0, (area_width - plan.drawing.width) / 2),
                               margin + std::max(0, (area_height - plan.drawing.height) / 2));
    for (const PrintedSymbol& printed : plan.drawing.symbols) {
        const DrawItem* item = symbol_item(plan.drawing, printed.role);
        if (item == nullptr)
            continue;  // a symbol without its image item draws nothing on the PDF either
        ZplSymbol symbol = place_symbol(printed, *item, plan.label_origin, settings.dpi);
        // A field origin off the label would be moved onto it by the printer: the symbol would print elsewhere.
        if (!QRect(0, 0, plan.width_dots, plan.height_dots).contains(symbol.bars))
            throw UserError("Kod „" + printed.name + "” wychodzi poza etykietę " + std::to_string(plan.width_dots) +
                            " × " + std::to_string(plan.height_dots) + " punktów. Przesuń go w układzie.");
        plan.symbols.push_back(std::move(symbol));
    }
    return plan;
}

OneBitPicture zpl_symbol_picture(const ZplSymbol& symbol)
{
    const std::string modules = codes_to_modules(symbol.values);
    OneBitPicture picture(static_cast<int>(modules.size()) * symbol.module_dots, symbol.bar_height);
    for (std::size_t m = 0; m < modules.size(); ++m) {
        if (modules[m] != '1')
            continue;
        for (int d = 0; d < symbol.module_dots; ++d)
            picture.set_black(static_cast<int>(m) * symbol.module_dots + d, 0);
    }
    for (int y = 1; y < picture.height; ++y)
        std::copy_n(picture.bits.begin(), picture.row_bytes,
                    picture.bits.begin() + static_cast<std::ptrdiff_t>(y) * picture.row_bytes);
    return picture;
}

}  // namespace zelvor
