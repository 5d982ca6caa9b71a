#pragma once
// A deflate stream as its LZ77 tokens: literals and back-references, in
// stream order, with where each block of the stream starts. Reading a stream
// into tokens and writing tokens out again lets one page reuse the matches
// found once for another page whose bytes are mostly the same.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelvor {

inline constexpr int DEFLATE_WINDOW = 32768;
inline constexpr int DEFLATE_MIN_MATCH = 3;
inline constexpr int DEFLATE_MAX_MATCH = 258;

struct DeflateToken {
    std::uint16_t length = 0;    // 0 for a literal, else DEFLATE_MIN_MATCH..DEFLATE_MAX_MATCH
    std::uint16_t distance = 0;  // for a match: 1..DEFLATE_WINDOW bytes back
    std::uint8_t literal = 0;    // for a literal

    static DeflateToken byte(std::uint8_t value) { return DeflateToken{0, 0, value}; }
    static DeflateToken match(int length, int distance)
    {
        return DeflateToken{static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance), 0};
    }
    bool is_literal() const { return length == 0; }
    // How many bytes of output the token stands for.
    std::size_t size() const { return length == 0 ? 1 : length; }
};

struct DeflateTokens {
    std::vector<DeflateToken> tokens;
    std::vector<std::size_t> block_starts;  // index of each block's first token; the first is 0
};

}  // namespace zelvor
