#include "layout/label_symbols.h"

#include "core/gs1_element_strings.h"
#include "core/number_readers.h"
#include "core/text.h"
#include "layout/element_values.h"
#include "layout/layout_defaults.h"
#include "storage/json_text.h"

#include <optional>

namespace zelvor {

namespace {

// A number, or a text of digits as hand-edited profiles write it ("2"), which
// reads as that number here as in the ruvo context.
std::optional<double> barcode_index_number(const Json& index)
{
    if (index.is_number())
        return index.get<double>();
    if (!index.is_string())
        return std::nullopt;
    const std::string text = trim(index.get_ref<const std::string&>());
    const std::size_t first = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (first >= text.size() || text.size() > 18)
        return std::nullopt;
    for (std::size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    const double magnitude = static_cast<double>(std::stoll(text.substr(first)));
    return text[0] == '-' ? -magnitude : magnitude;
}

bool shown_element(const Json& element)
{
    if (!element.is_object())
        return false;
    const auto visible = element.find("visible");
    return visible == element.end() || !is_blank_json(*visible);
}

}  // namespace

std::string label_symbol_name(LabelSymbol symbol)
{
    switch (symbol) {
    case LabelSymbol::kod_1: return "Kod 1";
    case LabelSymbol::kod_2: return "Kod 2";
    case LabelSymbol::sscc: return "SSCC";
    case LabelSymbol::ruvo_top: return "ruvo_top";
    case LabelSymbol::ruvo_order: return "ruvo_order";
    case LabelSymbol::ruvo_sscc_batch: return "ruvo_sscc_batch";
    }
    return "";
}

int label_symbol_settings_index(LabelSymbol symbol)
{
    switch (symbol) {
    case LabelSymbol::kod_1:
    case LabelSymbol::ruvo_order: return 1;
    case LabelSymbol::kod_2:
    case LabelSymbol::ruvo_top: return 2;
    case LabelSymbol::sscc:
    case LabelSymbol::ruvo_sscc_batch: return 3;
    }
    return 1;
}

std::optional<LabelSymbol> element_label_symbol(const Json& element, std::string_view profile)
{
    if (!profile.empty()) {
        if (profile == "ruvo_top" || profile == "html_gtin_qty")
            return LabelSymbol::ruvo_top;
        if (profile == "ruvo_order" || profile == "html_order")
            return LabelSymbol::ruvo_order;
        if (profile == "ruvo_sscc_batch" || profile == "html_sscc_batch")
            return LabelSymbol::ruvo_sscc_batch;
        return std::nullopt;
    }
    const auto index = element.find("barcode_index");
    if (index == element.end())
        return std::nullopt;
    const std::optional<double> number = barcode_index_number(*index);
    if (!number)
        return std::nullopt;
    if (*number == 1)
        return LabelSymbol::kod_1;
    if (*number == 2)
        return LabelSymbol::kod_2;
    if (*number == 3)
        return LabelSymbol::sscc;
    return std::nullopt;
}

std::vector<LabelSymbol> layout_label_symbols(const Json& layout, const RuvoContext& ruvo)
{
    std::vector<LabelSymbol> symbols;
    if (member_text(layout, "mode") != "elements") {
        const LabelSymbol blocks[] = {LabelSymbol::kod_1, LabelSymbol::kod_2, LabelSymbol::sscc};
        for (int n = 1; n <= 3; ++n)
            if (_is_section_visible(layout, "barcode_block_" + std::to_string(n)))
                symbols.push_back(blocks[n - 1]);
        return symbols;
    }
    const auto elements = layout.find("elements");
    if (elements == layout.end() || !elements->is_array())
        return symbols;
    for (const Json& element : *elements) {
        if (!shown_element(element) || member_text(element, "type") != "barcode")
            continue;
        if (const std::optional<LabelSymbol> symbol =
                element_label_symbol(element, _resolve_barcode_profile(element, layout, ruvo)))
            symbols.push_back(*symbol);
    }
    return symbols;
}

GS1ElementString label_symbol_elements(LabelSymbol symbol, const GeneratedLabel& label, const FormValues& form,
                                       const RuvoContext& ruvo, const Gs1FormReading& reading)
{
    switch (symbol) {
    case LabelSymbol::kod_1:
        return code_1_element_string(form_value(form, "order"),
                                     read_whole_number_field(form_value(form, "qty"), NumberField::qty),
                                     form_value(form, "date"), reading);
    case LabelSymbol::kod_2: {
        const std::string_view batch_field = batch_field_key(ruvo.holds_for(nullptr));
        return code_2_element_string(form_value(form, "ean"), form_value(form, batch_field),
                                     read_weight_field(form_value(form, "weight")), reading, batch_field);
    }
    case LabelSymbol::sscc:
        return sscc_element_string(label.sscc_raw);
    case LabelSymbol::ruvo_top:
        return ruvo_top_element_string(form_value(form, "ean"),
                                       read_whole_number_field(form_value(form, "qty"), NumberField::qty), reading);
    case LabelSymbol::ruvo_order:
        return order_only_element_string(form_value(form, "order"), reading);
    case LabelSymbol::ruvo_sscc_batch:
        return sscc_batch_element_string(label.sscc_raw, form_value(form, "serial"), reading, "serial");
    }
    return {};
}

}  // namespace zelvor
