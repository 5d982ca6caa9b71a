#pragma once
// The fixed tables of the deflate format, shared by the token reader and the
// block writer: how lengths and distances map to codes and extra bits.

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvor::deflate_format {

inline constexpr int MAX_CODE_BITS = 15;
inline constexpr int END_OF_BLOCK = 256;
inline constexpr int FIRST_LENGTH_SYMBOL = 257;
inline constexpr int LITLEN_SYMBOLS = 286;  // 286 and 287 exist only to complete the fixed code
inline constexpr int FIXED_LITLEN_SYMBOLS = 288;
inline constexpr int DISTANCE_SYMBOLS = 30;  // 30 and 31 likewise
inline constexpr int FIXED_DISTANCE_SYMBOLS = 32;
inline constexpr int CODE_LENGTH_SYMBOLS = 19;
inline constexpr int LENGTH_CODES = 29;

inline constexpr std::array<std::uint16_t, LENGTH_CODES> LENGTH_BASE = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
inline constexpr std::array<std::uint8_t, LENGTH_CODES> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr std::array<std::uint16_t, DISTANCE_SYMBOLS> DISTANCE_BASE = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
inline constexpr std::array<std::uint8_t, DISTANCE_SYMBOLS> DISTANCE_EXTRA = {
    0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The fixed code's lengths (block type 1): literal/length symbols 0-143 take
// 8 bits, 144-255 9, 256-279 7 and 280-287 8; every distance symbol 5.
inline constexpr std::array<std::uint8_t, FIXED_LITLEN_SYMBOLS> FIXED_LITLEN_LENGTHS = [] {
    std::array<std::uint8_t, FIXED_LITLEN_SYMBOLS> lengths{};
    for (int s = 0; s < FIXED_LITLEN_SYMBOLS; ++s)
        lengths[static_cast<std::size_t>(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    return lengths;
}();
inline constexpr std::uint8_t FIXED_DISTANCE_LENGTH = 5;

// The order in which a dynamic block lists its code-length code's lengths.
inline constexpr std::array<std::uint8_t, CODE_LENGTH_SYMBOLS> CODE_LENGTH_ORDER = {16, 17, 18, 0, 8,  7, 9,
                                                                                    6,  10, 5,  11, 4, 12, 3,
                                                                                    13, 2,  14, 1,  15};

}  // namespace zelvor::deflate_format
