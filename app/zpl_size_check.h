#pragma once
// The GS1 size check of the symbols as a thermal printer draws them from the
// ZPL formats: whole-dot modules at its resolution, the bar height of each box.

#include "app/gs1_size_check.h"
#include "render/zpl/zpl_label_settings.h"

#include <string>
#include <vector>

namespace zelvor {

// The symbols of one label as its ZPL format prints them at settings.dpi.
std::vector<Gs1SymbolSize> zpl_symbol_sizes(const PrintContext& context, const GeneratedLabel& label,
                                            const ZplLabelSettings& settings);

// For the first current label, with the selected recipient's layout and the
// form as they are now; empty without labels. UserError as plan_zpl_label.
std::vector<std::string> zpl_size_check_lines(AppState& state, const ZplLabelSettings& settings);

}  // namespace zelvor
