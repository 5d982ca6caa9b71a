#pragma once
// Readers of the form's number fields; each failure names the field in Polish.

#include "core/decimal.h"

#include <cstdint>
#include <string_view>

namespace zelvor {

// Which form field a number comes from; decides the wording of the error.
enum class NumberField { weight, qty, sscc_start, pallets };

// Every comma becomes a point, then Decimal::parse; UserError when it fails.
Decimal read_weight_field(std::string_view text);
// Base-ten whole number with optional blanks around it and an optional sign.
std::int64_t read_whole_number_field(std::string_view text, NumberField field);

}  // namespace zelvor
