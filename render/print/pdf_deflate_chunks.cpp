#include "render/print/pdf_deflate_chunks.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace zelvor {

namespace {

constexpr std::size_t WINDOW = 32 * 1024;
constexpr int THOROUGH_LEVEL = 12;
constexpr int MAX_MATCH_CHAIN = 128;

// Raw inflate of `input` into a buffer one byte larger than what it should
// give, so that a stream giving more than that is caught.
class RawInflater {
public:
    RawInflater(std::span<const std::uint8_t> input, std::size_t expected_size) : out_(expected_size + 1)
    {
        ready_ = inflateInit2(&stream, -15) == Z_OK;
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = out_.data();
        stream.avail_out = static_cast<uInt>(out_.size());
    }
    ~RawInflater()
    {
        if (ready_)
            inflateEnd(&stream);
    }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    bool ready() const { return ready_; }
    // Whether all input was taken and gave exactly `expected`.
    bool gave_exactly(std::span<const std::uint8_t> expected) const
    {
        const std::size_t produced = out_.size() - stream.avail_out;
        return stream.avail_in == 0 && produced == expected.size() &&
               std::equal(expected.begin(), expected.end(), out_.begin());
    }

    z_stream stream{};

private:
    std::vector<std::uint8_t> out_;
    bool ready_ = false;
};

// Where, in bits, the final block's header starts and the stream ends, found
// by decoding block by block; false for data that is not one raw deflate
// stream decoding to exactly `expected`.
bool locate_final_block(const std::vector<std::uint8_t>& deflated, std::span<const std::uint8_t> expected,
                        std::size_t& final_header_bit, std::size_t& end_bit)
{
    RawInflater inflater(deflated, expected.size());
    if (!inflater.ready())
        return false;
    z_stream& stream = inflater.stream;
    final_header_bit = 0;
    end_bit = 0;
    for (;;) {
        const int result = inflate(&stream, Z_BLOCK);
        if (result == Z_STREAM_END)
            return end_bit > 0 && inflater.gave_exactly(expected);
        if (result != Z_OK)
            return false;
        // Stopped right after a block: after the last one that is where the
        // stream's bits end; after another, where the next block's header starts.
        if ((stream.data_type & 128) != 0) {
            const std::size_t here =
                static_cast<std::size_t>(stream.total_in) * 8 - static_cast<std::size_t>(stream.data_type & 7);
            if ((stream.data_type & 64) != 0)
                end_bit = here;
            else
                final_header_bit = here;
        }
    }
}

// Whether `chunk` decodes, on its own, to exactly `expected`.
bool decodes_to(const std::vector<std::uint8_t>& chunk, std::span<const std::uint8_t> expected)
{
    RawInflater inflater(chunk, expected.size());
    if (!inflater.ready())
        return false;
    const int result = inflate(&inflater.stream, Z_SYNC_FLUSH);
    return (result == Z_OK || result == Z_BUF_ERROR) && inflater.gave_exactly(expected);
}

}  // namespace

struct DeflateChunkCompressor::State {
    z_stream stream{};
    int level = 9;
};

DeflateChunkCompressor::DeflateChunkCompressor(int level) : state_(std::make_unique<State>())
{
    // Raw deflate: the zlib header and checksum are written once per stream by the builder.
    state_->level = std::clamp(level, 1, 9);
    if (deflateInit2(&state_->stream, state_->level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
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
    // Level 9's matching, but with the search for a longer match cut at 128
    // candidates instead of 4096: page rows repeat so much that the long
    // search costs most of the time and saves under a tenth of a per cent.
    if (state_->level == 9 && deflateTune(&stream, 32, 258, 258, MAX_MATCH_CHAIN) != Z_OK)
        throw std::runtime_error("deflateTune failed");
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

DeflateChunk compress_chunk_thoroughly(std::span<const std::uint8_t> input, bool last,
                                       DeflateChunkCompressor& fallback)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(THOROUGH_LEVEL);
    if (compressor == nullptr)
        return fallback.compress(input, {}, last);
    std::vector<std::uint8_t> data(libdeflate_deflate_compress_bound(compressor, input.size()) + 8);
    const std::size_t size =
        libdeflate_deflate_compress(compressor, input.data(), input.size(), data.data(), data.size());
    libdeflate_free_compressor(compressor);
    data.resize(size);
    std::size_t final_header_bit = 0;
    std::size_t end_bit = 0;
    if (size == 0 || !locate_final_block(data, input, final_header_bit, end_bit))
        return fallback.compress(input, {}, last);
    if (!last) {
        // Not the last block after all, and then an empty stored block (a
        // zero bit for "not final", two for "stored", the bits up to the next
        // byte, LEN 0 and NLEN 0xFFFF): the stream goes on on a byte boundary.
        data[final_header_bit / 8] &= static_cast<std::uint8_t>(~(1u << (final_header_bit % 8)));
        if (end_bit % 8 != 0)
            data[end_bit / 8] &= static_cast<std::uint8_t>((1u << (end_bit % 8)) - 1);
        data.resize((end_bit + 3 + 7) / 8, 0);
        for (const std::uint8_t byte : {0x00, 0x00, 0xFF, 0xFF})
            data.push_back(byte);
        if (!decodes_to(data, input))
            return fallback.compress(input, {}, last);
    }
    DeflateChunk chunk;
    chunk.data = std::move(data);
    chunk.data.shrink_to_fit();
    chunk.length = input.size();
    chunk.last = last;
    chunk.adler = static_cast<std::uint32_t>(adler32(1L, input.data(), static_cast<uInt>(input.size())));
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
