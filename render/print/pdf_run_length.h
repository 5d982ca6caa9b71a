#pragma once
// The PDF RunLengthDecode format (PackBits-like): a length byte 0..127 is
// followed by that many plus one literal bytes, a length byte 129..255 by one
// byte repeated 257 minus length times; 128 ends the data.

#include <cstdint>
#include <span>
#include <vector>

namespace zelvor {

inline constexpr std::uint8_t PDF_RUN_LENGTH_END = 128;

// Appends the encoding of `data` to `out`, without the end marker, so that
// encoded rows can be concatenated.
void append_pdf_run_length(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out);

}  // namespace zelvor
