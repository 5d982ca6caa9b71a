#include "app/gs1_rule_check.h"

#include "app/current_print_context.h"
#include "app/gs1_form_reading.h"
#include "core/form_values.h"
#include "layout/barcode_options.h"
#include "layout/label_symbols.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

namespace zelvor {

namespace {

// Without an FNC1 after (37) a GS1 parser takes everything after the AI, up to
// the next FNC1 or the end, for the quantity.
std::string missing_separator_warning(const Gs1SymbolCheck& symbol)
{
    const std::vector<GS1Element>& elements = symbol.elements.elements();
    for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
        if (elements[i].ai != "37")
            continue;
        std::string run = elements[i].data;
        std::string meant = "(37)" + elements[i].data;
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            run += elements[j].ai + elements[j].data;
            meant += "(" + elements[j].ai + ")" + elements[j].data;
            if (!has_predefined_length(elements[j].ai))
                break;  // the FNC1 after it ends the run
        }
        return "Uwaga: " + symbol.name +
               ": układ ma „barcode.fnc1_after_variable” false, więc po (37) nie ma FNC1: parsery GS1 "
               "odczytają jako (37) „" +
               run + "” (dłuższe niż dozwolone 8 cyfr) zamiast " + meant + ".";
    }
    return {};
}

}  // namespace

Gs1LayoutCheck check_layout_symbols(const PrintContext& context, const GeneratedLabel& label)
{
    Gs1LayoutCheck check;
    std::vector<std::string> ais;
    for (const LabelSymbol symbol : layout_label_symbols(context.layout, context.ruvo)) {
        try {
            Gs1SymbolCheck checked{label_symbol_name(symbol),
                                   label_symbol_elements(symbol, label, context.form, context.ruvo, context.gs1)};
            for (const GS1Element& element : checked.elements.elements())
                ais.push_back(element.ai);
            check.symbols.push_back(std::move(checked));
        } catch (const Gs1RuleError& error) {
            check.faults.emplace_back(error.what());
        }
    }
    if (check.faults.empty())
        for (std::string& fault : gs1_association_faults(ais))
            check.faults.push_back("Etykieta: " + fault);
    if (!layout_fnc1_after_variable(context.layout))
        for (const Gs1SymbolCheck& symbol : check.symbols)
            if (std::string warning = missing_separator_warning(symbol); !warning.empty())
                check.warnings.push_back(std::move(warning));
    return check;
}

void require_gs1_layout_symbols(const PrintContext& context, const GeneratedLabel& label)
{
    const Gs1LayoutCheck check = check_layout_symbols(context, label);
    if (!check.faults.empty())
        throw Gs1RuleError(check.faults.front());
}

Gs1RuleCheck gs1_rule_check(AppState& state)
{
    RecipientStoreReading reading(state);
    const LabelInput input =
        build_label_input_from_form(state.form, _is_ruvo_template_context(state, nullptr), gs1_form_reading(state));
    Gs1RuleCheck result;
    result.faults = label_input_faults(input);
    Gs1LayoutCheck layout;
    if (result.faults.empty()) {
        const LabelBatch batch(input);
        layout = check_layout_symbols(make_print_context(state, QImage()), batch.label(0));
        result.faults = layout.faults;
    }
    for (const std::string& fault : result.faults)
        result.lines.push_back("Błąd GS1: " + fault);
    if (result.faults.empty()) {
        for (const Gs1SymbolCheck& symbol : layout.symbols)
            result.lines.push_back(symbol.name + ": " + symbol.elements.hri() + ": zgodny z regułami GS1.");
        result.lines.push_back("Powiązania AI na etykiecie: zgodne z regułami GS1.");
    }
    for (const std::string& warning : layout.warnings)
        result.lines.push_back(warning);
    return result;
}

}  // namespace zelvor
