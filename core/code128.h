#pragma once
// Code 128 symbol values and modules (ISO/IEC 15417); no rasters here.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

extern const std::array<const char*, 107> CODE128_PATTERNS;
inline constexpr int START_B = 104;
inline constexpr int FNC1 = 102;
inline constexpr int STOP = 106;

// Code set B value of one character (code point); UserError
// "Znak spoza Code128-B: '…'" for anything outside 32 to 126.
int code128_b_value(char32_t character);

// Module string: '1' for a bar module, '0' for a space module.
std::string codes_to_modules(const std::vector<int>& values);

// Start B, FNC1, the element string's values (ñ = FNC1), check, stop.
std::vector<int> gs1_128_symbol_values(std::string_view element_string_utf8);

}  // namespace zelvor
