// The deflate token reader against zlib's inflate: the first two bytes give
// the preset history's length, the rest is a raw deflate stream. The reader
// must accept exactly the streams that inflate decodes whole (with that much
// history before them and nothing after), and its tokens, played out over the
// history, must give inflate's bytes.

#include "deflate/deflate_token_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

using namespace zelvor;

constexpr std::size_t MAX_INPUT_BYTES = 64 * 1024;

namespace {

// The stream's bytes after `history`, or nothing when inflate refuses it or
// it doesn't end exactly with its final block.
std::optional<std::vector<std::uint8_t>> inflate_raw(std::span<const std::uint8_t> stream,
                                                     const std::vector<std::uint8_t>& history)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        std::abort();
    if (!history.empty()) {
        const std::size_t window = std::min<std::size_t>(history.size(), DEFLATE_WINDOW);
        inflateSetDictionary(&z, history.data() + history.size() - window, static_cast<uInt>(window));
    }
    std::vector<std::uint8_t> out(1 << 16);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (z.total_out == out.size())
            out.resize(out.size() * 2);
        z.next_out = out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        status = inflate(&z, Z_NO_FLUSH);
    }
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    out.resize(z.total_out);
    inflateEnd(&z);
    if (!whole)
        return std::nullopt;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > MAX_INPUT_BYTES)
        return -1;
    const std::size_t history_size = ((data[0] << 8) | data[1]) % (DEFLATE_WINDOW + 2);
    const std::span<const std::uint8_t> stream(data + 2, size - 2);
    // A history the stream can be told apart in: not all one byte.
    std::vector<std::uint8_t> history(history_size);
    for (std::size_t i = 0; i < history_size; ++i)
        history[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));

    DeflateTokens tokens;
    const bool read = read_deflate_tokens(stream, history_size, tokens);
    const std::optional<std::vector<std::uint8_t>> inflated = inflate_raw(stream, history);
    if (read != inflated.has_value())
        __builtin_trap();  // the reader and inflate disagree on whether this is a stream
    if (!read) {
        if (!tokens.tokens.empty() || !tokens.block_starts.empty())
            __builtin_trap();
        return 0;
    }
    if (tokens.block_starts.empty() || tokens.block_starts.front() != 0 ||
        !std::is_sorted(tokens.block_starts.begin(), tokens.block_starts.end()) ||
        tokens.block_starts.back() > tokens.tokens.size())
        __builtin_trap();
    std::vector<std::uint8_t> played = history;
    for (const DeflateToken& token : tokens.tokens) {
        if (token.is_literal()) {
            played.push_back(token.literal);
            continue;
        }
        if (token.length < DEFLATE_MIN_MATCH || token.length > DEFLATE_MAX_MATCH || token.distance < 1 ||
            token.distance > DEFLATE_WINDOW || token.distance > played.size())
            __builtin_trap();
        for (int i = 0; i < token.length; ++i)
            played.push_back(played[played.size() - token.distance]);
    }
    if (!std::equal(played.begin() + static_cast<long>(history_size), played.end(), inflated->begin(), inflated->end()))
        __builtin_trap();
    return 0;
}
