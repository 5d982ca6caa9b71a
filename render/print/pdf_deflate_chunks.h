#pragma once
// One zlib stream made of separately compressed deflate chunks. Each chunk
// starts from an empty compressor (optionally primed with the bytes before it)
// and ends on a byte boundary with a full flush, so chunks made at different
// times, even for other pages, join into one valid stream; the last chunk ends
// the stream. The stream's checksum is combined from the chunks' own.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zelvor {

struct DeflateChunk {
    std::vector<std::uint8_t> data;
    std::uint32_t adler = 1;  // Adler-32 of the uncompressed bytes
    std::size_t length = 0;   // uncompressed bytes
    bool last = false;        // ends the stream
};

// One per thread.
class DeflateChunkCompressor {
public:
    explicit DeflateChunkCompressor(int level);
    ~DeflateChunkCompressor();
    DeflateChunkCompressor(const DeflateChunkCompressor&) = delete;
    DeflateChunkCompressor& operator=(const DeflateChunkCompressor&) = delete;

    // `history`: bytes that come right before `input` in the stream (up to the
    // last 32 KB are used), or empty for a chunk that must fit after anything.
    DeflateChunk compress(std::span<const std::uint8_t> input, std::span<const std::uint8_t> history, bool last);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A chunk that fits after anything, made by the most thorough deflate setting
// there is (much slower, a few per cent smaller): for the bands that are
// compressed once per batch and repeated on every page. The chunk is decoded
// again before it is used; `fallback`'s chunk is used instead if it is not
// exactly `input`.
DeflateChunk compress_chunk_thoroughly(std::span<const std::uint8_t> input, bool last,
                                       DeflateChunkCompressor& fallback);

// Joins chunks into a zlib stream: header, the chunks, the combined Adler-32.
// The last chunk must be the only one marked last.
class DeflateStreamBuilder {
public:
    DeflateStreamBuilder();
    void append(const DeflateChunk& chunk);
    std::vector<std::uint8_t> finish();

private:
    std::vector<std::uint8_t> out_;
    std::uint32_t adler_ = 1;
    bool ended_ = false;
};

}  // namespace zelvor
