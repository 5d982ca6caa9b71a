#pragma once
// The twelve form values (field key -> text as typed) and the LabelInput they make.

#include "core/gs1_core.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace zelvor {

inline constexpr std::array<std::string_view, 12> FORM_FIELD_KEYS = {
    "product", "size", "ean", "batch", "serial", "weight",
    "order", "qty", "date", "prefix", "sscc_start", "pallets"};

using FormValues = std::map<std::string, std::string, std::less<>>;

FormValues default_form_values();
bool is_form_field_key(std::string_view key);
// The text of a field, empty when the map lacks it.
std::string form_value(const FormValues& form, std::string_view key);

// The form row the batch of AI (10) comes from: in the ruvo template context
// the serial field, otherwise the batch field.
std::string_view batch_field_key(bool ruvo_template_context);

// In the ruvo template context the batch comes from the serial field; `reading`
// names the rows in messages and sets the year of GS1's century window.
LabelInput build_label_input_from_form(const FormValues& form, bool ruvo_template_context,
                                       const Gs1FormReading& reading = {});

}  // namespace zelvor
