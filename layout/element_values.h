#pragma once
// What the text elements of a label show and which barcode profile an element
// asks for. Computed afresh for every label; nothing is stored.

#include "core/form_values.h"
#include "core/gs1_core.h"
#include "storage/json.h"
#include "storage/json_text.h"
#include "storage/template_names.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zelvor {

// The names an element's `source` is meant to hold; vocabulary only, lookups go
// to the dynamic values.
extern const std::array<const char*, 17> ELEMENT_SOURCE_OPTIONS;

// Name -> text of the sixteen values one label offers its text elements
// (`pallet_no` in its usual digits).
using DynamicValues = std::map<std::string, std::string, std::less<>>;

DynamicValues _build_elements_dynamic_values(const GeneratedLabel& label, const Json* recipient,
                                             const FormValues& form);

// Fills "{name}" placeholders ("{{" and "}}" stand for single braces). A template
// that can't be filled as a whole is returned exactly as given.
std::string fill_element_template(std::string_view text, const DynamicValues& values);

// The text a text element shows, or nothing when it shows none.
std::optional<std::string> _get_elements_text_value(const Json& element, const DynamicValues& values);

// `barcode_index` as a whole number; missing, null, zero or empty count as 1.
// UserError naming the key for a value that is not a number.
int _get_element_barcode_index(const Json& element);

// The custom payload an element asks for, or "" for the default payload of its index.
std::string _resolve_barcode_profile(const Json& element, const Json& layout, const RuvoContext& ruvo);

}  // namespace zelvor
