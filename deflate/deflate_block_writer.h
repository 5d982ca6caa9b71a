#pragma once
// Writes LZ77 tokens out as a raw deflate stream, each block with the codes
// that suit it best.

#include "deflate/deflate_tokens.h"

#include <cstdint>
#include <span>
#include <vector>

namespace zelvor {

// Appends to `out` the raw deflate stream (no zlib header) of `tokens`: one
// block per entry of `block_starts` (block i holds tokens [block_starts[i],
// block_starts[i+1])), each coded with Huffman codes made for its own symbols,
// with the fixed codes, or stored, whichever takes the fewest bits; a stored
// block longer than 65535 bytes goes out as several. The last block is marked
// final and the stream ends on a byte boundary; no tokens give one empty final
// block. `uncompressed` is the bytes the tokens stand for (stored blocks copy
// them). Throws std::invalid_argument, leaving `out` as it was, when the block
// starts, a token or the size of `uncompressed` does not fit the tokens.
void write_deflate_blocks(const DeflateTokens& tokens, std::span<const std::uint8_t> uncompressed,
                          std::vector<std::uint8_t>& out);

}  // namespace zelvor
