#include "app/zpl_size_check.h"

#include "app/current_print_context.h"
#include "render/zpl/zpl_label_plan.h"

namespace zelvor {

std::vector<Gs1SymbolSize> zpl_symbol_sizes(const PrintContext& context, const GeneratedLabel& label,
                                            const ZplLabelSettings& settings)
{
    const double dots_per_mm = zpl_dots_per_mm(settings.dpi);
    std::vector<Gs1SymbolSize> sizes;
    for (const ZplSymbol& zpl : plan_zpl_label(context, label, settings).symbols) {
        Gs1SymbolSize size;
        size.symbol = zpl.printed;
        // The printer's symbol: the shortest encoding at whole dots, not the PDF's raster.
        size.symbol.modules = zpl.modules + 2 * zpl.printed.quiet_zone_modules;
        size.symbol.module_px = zpl.module_dots;
        size.symbol.shortest_encoding = true;
        size.symbol.whole_modules = true;
        size.x_mm = zpl.module_dots / dots_per_mm;
        size.module_set_by_height = false;  // the widest whole-dot module its box's width holds
        size.module_px_min = zpl.module_dots;
        size.module_px_max = zpl.module_dots;
        size.bar_height_mm = zpl.bar_height / dots_per_mm;
        size.quiet_left_mm = zpl.quiet_before_dots / dots_per_mm;
        size.quiet_right_mm = zpl.quiet_after_dots / dots_per_mm;
        size.warnings = gs1_size_warnings(size);
        sizes.push_back(std::move(size));
    }
    return sizes;
}

std::vector<std::string> zpl_size_check_lines(AppState& state, const ZplLabelSettings& settings)
{
    if (state.last_generated_labels.empty())
        return {};
    return gs1_size_check_lines(
        zpl_symbol_sizes(make_print_context(state, QImage()), state.last_generated_labels.front(), settings),
        "pkt");
}

}  // namespace zelvor
