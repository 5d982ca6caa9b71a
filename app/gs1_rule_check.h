#pragma once
// GS1 rule check of the batch "Generuj" would make: the form's values held to
// the AI rules, the symbols the recipient's layout draws, and the associations
// GS1 requires among the AIs of one label. Generation refuses what it finds;
// `check` and the validation card list it.

#include "core/gs1_core.h"
#include "render/print_context.h"
#include "storage/app_state.h"

#include <string>
#include <vector>

namespace zelvor {

struct Gs1SymbolCheck {
    std::string name;          // "Kod 1", "ruvo_top", ...
    GS1ElementString elements;
};

struct Gs1LayoutCheck {
    std::vector<Gs1SymbolCheck> symbols;  // those whose values keep the rules
    std::vector<std::string> faults;      // Gs1RuleError messages, then the associations broken
    std::vector<std::string> warnings;    // "Uwaga: ..." lines that don't stop a print
};

// The layout's symbols for `label`, from the context's form.
Gs1LayoutCheck check_layout_symbols(const PrintContext& context, const GeneratedLabel& label);

// Gs1RuleError with the first fault of the layout's symbols for `label`.
void require_gs1_layout_symbols(const PrintContext& context, const GeneratedLabel& label);

struct Gs1RuleCheck {
    std::vector<std::string> faults;  // every message generation could refuse with
    std::vector<std::string> lines;   // faults as "Błąd GS1: ...", else one line per symbol; then the warnings
};

// The form's batch as the selection's recipient would print it. Number fields
// that can't be read raise their reader's error, as generation does.
Gs1RuleCheck gs1_rule_check(AppState& state);

}  // namespace zelvor
