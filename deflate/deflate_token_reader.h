#pragma once
// Reads a raw deflate stream back into its LZ77 tokens without producing its
// bytes, so that matches another compressor found can be reused.

#include "deflate/deflate_tokens.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zelvor {

// The tokens of a raw deflate stream (no zlib header), in order, with the token
// index where each block starts; stored blocks give literal tokens. The stream
// may refer back up to `history_size` bytes before its own start (a preset
// history, as a chunk that follows other data does); references further back
// are an error. Returns false for anything that is not exactly one complete
// stream ending with a final block (trailing bytes after the final block's last
// byte are an error too), or whose references reach before the history; `out`
// is then left empty. Code tables are held to what zlib's inflate accepts.
bool read_deflate_tokens(std::span<const std::uint8_t> deflated, std::size_t history_size, DeflateTokens& out);

}  // namespace zelvor
