#pragma once
// Code 128 symbol values and modules (ISO/IEC 15417); no rasters here.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

extern const std::array<const char*, 107> CODE128_PATTERNS;
inline constexpr int START_B = 104;
inline constexpr int START_C = 105;
inline constexpr int CODE_B = 100;  // switch to code set B (from set C)
inline constexpr int CODE_C = 99;   // switch to code set C (from set B)
inline constexpr int FNC1 = 102;
inline constexpr int STOP = 106;

// How the element string is encoded: all in code set B (the labels as they
// have always been), or the shortest symbol (set C for digit pairs).
enum class Code128CodeSet { b, automatic };

// Code set B value of one character (code point); UserError
// "Znak spoza Code128-B: '…'" for anything outside 32 to 126.
int code128_b_value(char32_t character);

// The character as a message shows it: itself when it prints, otherwise an
// escape: \t, \n, \r, or \x, \u, \U with its code point in hexadecimal.
std::string character_for_message(char32_t c);

// Module string: '1' for a bar module, '0' for a space module.
std::string codes_to_modules(const std::vector<int>& values);

// Start, FNC1, the element string's values (ñ = FNC1), check, stop. Set B:
// Start B and one value per character. Automatic: the fewest symbol
// characters, digit pairs in set C; on equal length the current set is kept.
// Both read back as the same data; characters outside 32 to 126 are refused
// with code128_b_value's message either way.
std::vector<int> gs1_128_symbol_values(std::string_view element_string_utf8,
                                       Code128CodeSet code_set = Code128CodeSet::b);

}  // namespace zelvor
