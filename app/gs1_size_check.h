#pragma once
// GS1 size check: every symbol of the current layout as printed at 300 dpi,
// measured against the GS1 figures for logistic labels. It warns, never fails.

#include "core/gs1_core.h"
#include "render/draw_items.h"
#include "render/print_context.h"
#include "storage/app_state.h"

#include <string>
#include <vector>

namespace zelvor {

inline constexpr double GS1_MIN_X_MM = 0.495;
inline constexpr double GS1_MAX_X_MM = 1.016;
inline constexpr double GS1_MIN_BAR_HEIGHT_MM = 31.75;
inline constexpr int GS1_MIN_QUIET_ZONE_MODULES = 10;

struct Gs1SymbolSize {
    PrintedSymbol symbol;
    double x_mm = 0.0;           // X-dimension (module width)
    // The box's height, not its width, sets the module (the PDF's fit); a printer's ^BC module follows the width.
    bool module_set_by_height = false;
    int module_px_min = 0;       // the narrowest and widest pixels a module takes
    int module_px_max = 0;
    double bar_height_mm = 0.0;
    double quiet_left_mm = 0.0;  // light margin before the first bar, inside the symbol's box
    double quiet_right_mm = 0.0;
    std::vector<std::string> warnings;  // Polish; each names the settings that would fix it
};

// The symbols of one label as the PDF prints them (the label area of an A4 page).
std::vector<Gs1SymbolSize> gs1_symbol_sizes(const PrintContext& context, const GeneratedLabel& label);

// One line per symbol, then its warnings, each on a line beginning "Uwaga".
std::vector<std::string> gs1_size_check_lines(const PrintContext& context, const GeneratedLabel& label);
// The same for sizes measured elsewhere; `unit` names what a module's width is counted in.
std::vector<std::string> gs1_size_check_lines(const std::vector<Gs1SymbolSize>& sizes, const std::string& unit);
// The warnings of one measured symbol, each naming the settings that would fix it.
std::vector<std::string> gs1_size_warnings(const Gs1SymbolSize& size);
// For the validation panel after "Generuj": the selected recipient's layout and
// the form as they are now, with the first current label; empty without labels.
// UserError when the layout or the form can't be drawn.
std::vector<std::string> gs1_size_check_lines(AppState& state);

}  // namespace zelvor
