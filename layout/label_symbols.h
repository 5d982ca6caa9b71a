#pragma once
// The GS1-128 symbols a label can carry, which of them a layout draws, and the
// element string of each, its values checked against the GS1 AI rules. The
// payloads (bars and HRI), the GS1 rule check and generation all ask here.

#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/gs1_element_string.h"
#include "storage/json.h"
#include "storage/template_names.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

enum class LabelSymbol {
    kod_1,            // (400)(37)(11) from the form
    kod_2,            // (02)(10)(310n) from the form
    sscc,             // (00) from the label
    ruvo_top,         // (02)(37), profiles ruvo_top and html_gtin_qty
    ruvo_order,       // (400), profiles ruvo_order and html_order
    ruvo_sscc_batch,  // (00)(10) with the serial, profiles ruvo_sscc_batch and html_sscc_batch
};

// "Kod 1", "Kod 2", "SSCC", "ruvo_top", "ruvo_order", "ruvo_sscc_batch".
std::string label_symbol_name(LabelSymbol symbol);
// Whose scale_n, bar_height_n and quiet_zone_modules_n the symbol takes (1 to 3).
int label_symbol_settings_index(LabelSymbol symbol);

// The symbol a barcode element draws: its profile (already resolved) when not
// empty, else a `barcode_index` that is the number 1, 2 or 3 (or such digits).
std::optional<LabelSymbol> element_label_symbol(const Json& element, std::string_view profile);

// The symbols a completed layout draws on a label, in drawing order: the
// visible barcode blocks of a classic or sections layout, the visible barcode
// elements of an elements layout.
std::vector<LabelSymbol> layout_label_symbols(const Json& layout, const RuvoContext& ruvo);

// The element string of one symbol of `label`, from the form at drawing time:
// the batch of Kod 2 comes from the serial field in the ruvo template context,
// as the label's own Kod 2 does. Gs1RuleError for a value GS1 doesn't allow.
GS1ElementString label_symbol_elements(LabelSymbol symbol, const GeneratedLabel& label, const FormValues& form,
                                       const RuvoContext& ruvo, const Gs1FormReading& reading);

}  // namespace zelvor
