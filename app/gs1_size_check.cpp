#include "app/gs1_size_check.h"

#include "app/current_print_context.h"
#include "render/print/label_drawing.h"
#include "render/print/label_renderer.h"
#include "render/print/print_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelvor {

namespace {

double mm(double pixels)
{
    return pixels * 25.4 / PRINT_PAGE_DPI;
}

// A length in millimetres with a decimal comma.
std::string mm_text(double value, int decimals)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string indexed(const char* stem, int index)
{
    return std::string(stem) + "_" + std::to_string(index);
}

// The setting that sizes the box across or down: the element's own field or the layout's target.
std::string box_setting(const PrintedSymbol& s, bool width)
{
    if (width ? s.own_box_width : s.own_box_height)
        return std::string(width ? "w" : "h") + " elementu „" + s.element_id + "”";
    return indexed(width ? "target_width" : "target_height", s.settings_index);
}

// "moduł", "moduły" or "modułów", as the number asks.
std::string modules_word(int n)
{
    if (n == 1)
        return "moduł";
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
        return "moduły";
    return "modułów";
}

std::string joined(const std::vector<std::string>& settings)
{
    std::string text;
    for (const std::string& setting : settings)
        text += (text.empty() ? "" : ", ") + setting;
    return text;
}

}  // namespace

std::vector<std::string> gs1_size_warnings(const Gs1SymbolSize& size)
{
    const PrintedSymbol& s = size.symbol;
    std::vector<std::string> warnings;
    const std::string who = "Uwaga: " + s.name + ": ";
    if (size.x_mm < GS1_MIN_X_MM) {
        std::vector<std::string> fixes;
        if (size.module_set_by_height) {
            fixes.push_back(box_setting(s, false));
        } else {
            if (!s.shortest_encoding)
                fixes.push_back("code_set „auto”");
            fixes.push_back(box_setting(s, true));
        }
        warnings.push_back(who + "X-wymiar " + mm_text(size.x_mm, 3) + " mm jest poniżej " +
                           mm_text(GS1_MIN_X_MM, 3) + " mm; pomoże: " + joined(fixes) + ".");
    } else if (size.x_mm > GS1_MAX_X_MM) {
        warnings.push_back(who + "X-wymiar " + mm_text(size.x_mm, 3) + " mm jest powyżej " +
                           mm_text(GS1_MAX_X_MM, 3) + " mm; pomoże: " +
                           box_setting(s, !size.module_set_by_height) + ".");
    }
    if (size.bar_height_mm < GS1_MIN_BAR_HEIGHT_MM) {
        std::vector<std::string> fixes;
        if (!s.fitted_by_height)
            fixes.push_back(indexed("bar_height", s.settings_index));
        // The box's height in millimetres at whatever resolution the sizes were measured.
        const double box_mm = s.symbol_height > 0 ? size.bar_height_mm * s.box_height / s.symbol_height : 0.0;
        if (box_mm < GS1_MIN_BAR_HEIGHT_MM || s.fitted_by_height)
            fixes.push_back(box_setting(s, false));
        warnings.push_back(who + "wysokość kresek " + mm_text(size.bar_height_mm, 1) + " mm jest poniżej " +
                           mm_text(GS1_MIN_BAR_HEIGHT_MM, 2) + " mm; pomoże: " + joined(fixes) + ".");
    }
    const double needed = GS1_MIN_QUIET_ZONE_MODULES * size.x_mm;
    const double quiet = std::min(size.quiet_left_mm, size.quiet_right_mm);
    if (quiet + 1e-9 < needed)
        warnings.push_back(who + "strefa ciszy " + mm_text(quiet, 1) + " mm jest poniżej 10X = " +
                           mm_text(needed, 1) + " mm; pomoże: " + indexed("quiet_zone_modules", s.settings_index) +
                           ".");
    return warnings;
}

std::vector<Gs1SymbolSize> gs1_symbol_sizes(const PrintContext& context, const GeneratedLabel& label)
{
    const LabelDrawing drawing =
        compute_label_drawing(context, label, PRINT_LABEL_AREA_WIDTH, PRINT_LABEL_AREA_HEIGHT);
    std::vector<Gs1SymbolSize> sizes;
    for (const PrintedSymbol& s : drawing.symbols) {
        Gs1SymbolSize size;
        size.symbol = s;
        size.x_mm = mm(s.module_px);
        size.module_set_by_height = s.fitted_by_height;
        size.module_px_min = static_cast<int>(std::floor(s.module_px + 1e-9));
        size.module_px_max = static_cast<int>(std::ceil(s.module_px - 1e-9));
        size.bar_height_mm = mm(s.symbol_height);
        const double quiet_px = s.quiet_zone_modules * s.module_px;
        size.quiet_left_mm = mm(s.symbol_left + quiet_px);
        size.quiet_right_mm = mm(s.box_width - s.symbol_left - s.symbol_width + quiet_px);
        size.warnings = gs1_size_warnings(size);
        sizes.push_back(std::move(size));
    }
    return sizes;
}

std::vector<std::string> gs1_size_check_lines(const PrintContext& context, const GeneratedLabel& label)
{
    return gs1_size_check_lines(gs1_symbol_sizes(context, label), "px");
}

std::vector<std::string> gs1_size_check_lines(const std::vector<Gs1SymbolSize>& sizes, const std::string& unit)
{
    std::vector<std::string> lines;
    for (const Gs1SymbolSize& size : sizes) {
        const std::string pixels = size.module_px_min == size.module_px_max
                                       ? std::to_string(size.module_px_min) + " " + unit
                                       : std::to_string(size.module_px_min) + "–" +
                                             std::to_string(size.module_px_max) + " " + unit;
        const int modules = size.symbol.modules - 2 * size.symbol.quiet_zone_modules;
        lines.push_back(size.symbol.name + ": X " + mm_text(size.x_mm, 3) + " mm (" + pixels + "), " +
                        std::to_string(modules) + " " + modules_word(modules) + ", wysokość kresek " + mm_text(size.bar_height_mm, 1) + " mm, strefy ciszy " +
                        mm_text(size.quiet_left_mm, 1) + " i " + mm_text(size.quiet_right_mm, 1) + " mm");
        for (const std::string& warning : size.warnings)
            lines.push_back(warning);
    }
    return lines;
}

std::vector<std::string> gs1_size_check_lines(AppState& state)
{
    if (state.last_generated_labels.empty())
        return {};
    return gs1_size_check_lines(make_print_context(state, QImage()), state.last_generated_labels.front());
}

}  // namespace zelvor
