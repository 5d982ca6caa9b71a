#include "render/print/pdf_deflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace zelvor {

namespace {

constexpr std::size_t WINDOW = 32 * 1024;

}  // namespace

struct DeflateChunkCompressor::State {
    z_stream stream{};
};

DeflateChunkCompressor::DeflateChunkCompressor(int level) : state_(std::make_unique<State>())
{
    // Raw deflate: the zlib header and checksum are written once per stream by the builder.
    if (deflateInit2(&state_->stream, std::clamp(level, 1, 9), Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

DeflateChunkCompressor::~DeflateChunkCompressor()
{
    deflateEnd(&state_->stream);
}

DeflateChunk DeflateChunkCompressor::compress(std::span<const std::uint8_t> input,
                                              std::span<const std::uint8_t> history, bool last)
{
    z_stream& stream = state_->stream;
    if (deflateReset(&stream) != Z_OK)
        throw std::runtime_error("deflateReset failed");
    if (!history.empty()) {
        const std::size_t used = std::min(history.size(), WINDOW);
        if (deflateSetDictionary(&stream, history.data() + history.size() - used, static_cast<uInt>(used)) != Z_OK)
            throw std::runtime_error("deflateSetDictionary failed");
    }
    DeflateChunk chunk;
    chunk.length = input.size();
    chunk.last = last;
    chunk.adler = static_cast<std::uint32_t>(adler32(1L, input.data(), static_cast<uInt>(input.size())));
    // The bound plus room for the flush marker and the final empty block.
    chunk.data.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + 16);
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = chunk.data.data();
    stream.avail_out = static_cast<uInt>(chunk.data.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    if ((last && result != Z_STREAM_END) || (!last && (result != Z_OK || stream.avail_in != 0 || stream.avail_out == 0)))
        throw std::runtime_error("deflate: output buffer too small");
    chunk.data.resize(chunk.data.size() - stream.avail_out);
    chunk.data.shrink_to_fit();
    return chunk;
}

DeflateStreamBuilder::DeflateStreamBuilder()
{
    // CMF 0x78 (deflate, 32 KB window), FLG 0xDA (maximum compression, check bits).
    out_ = {0x78, 0xDA};
}

void DeflateStreamBuilder::append(const DeflateChunk& chunk)
{
    if (ended_)
        throw std::logic_error("DeflateStreamBuilder: chunk after the last one");
    out_.insert(out_.end(), chunk.data.begin(), chunk.data.end());
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, chunk.adler, static_cast<z_off_t>(chunk.length)));
    ended_ = chunk.last;
}

std::vector<std::uint8_t> DeflateStreamBuilder::finish()
{
    if (!ended_)
        throw std::logic_error("DeflateStreamBuilder: no last chunk");
    for (const int shift : {24, 16, 8, 0})
        out_.push_back(static_cast<std::uint8_t>(adler_ >> shift));
    out_.shrink_to_fit();
    return std::move(out_);
}

}  // namespace zelvor
