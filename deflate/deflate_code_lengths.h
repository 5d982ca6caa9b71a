#pragma once
// Prefix-code lengths for a deflate block's alphabets: optimal among the codes
// whose longest code word is at most a given number of bits.

#include <cstdint>
#include <span>

namespace zelvor {

// Writes into `lengths` (as long as `frequencies`) the code lengths of least
// total cost sum(frequency * length) with no length above `max_bits`; unused
// symbols get 0. Two or more used symbols always give a complete code; a single
// used symbol gets length 1. Throws std::invalid_argument when more symbols are
// used than `max_bits` can tell apart.
void limited_code_lengths(std::span<const std::uint32_t> frequencies, int max_bits, std::span<std::uint8_t> lengths);

}  // namespace zelvor
