#include "deflate/deflate_block_writer.h"

#include "deflate/deflate_code_lengths.h"

#include "deflate/deflate_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>

namespace zelvor {

namespace {

using namespace deflate_format;

constexpr int MAX_CODE_LENGTH_BITS = 7;
constexpr std::size_t MAX_STORED_BYTES = 65535;

enum BlockType : unsigned { STORED = 0, FIXED = 1, DYNAMIC = 2 };

// Code-length symbols 16 (repeat the previous length), 17 and 18 (repeat zero).
constexpr int REPEAT_PREVIOUS = 16, REPEAT_ZERO_SHORT = 17, REPEAT_ZERO_LONG = 18;
constexpr std::array<std::uint8_t, CODE_LENGTH_SYMBOLS> CODE_LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                             0, 0, 0, 0, 0, 0, 2, 3, 7};

// A literal's token has no distance; its distance "symbol" is this one past
// the real ones, with no bits, so that the token loops need no branch.
constexpr int NO_DISTANCE = DISTANCE_SYMBOLS;

struct SymbolTables {
    std::array<std::uint8_t, DEFLATE_MAX_MATCH + 1> length_code{};  // by match length
    // By any 16-bit distance, 0 (none) included, and those past the window
    // (refused elsewhere) too: one load costs less in the token loops than
    // working the code out or keeping the index in range.
    std::array<std::uint8_t, 65536> distance_code{};
};

SymbolTables make_symbol_tables()
{
    SymbolTables tables;
    for (int code = 0; code < LENGTH_CODES; ++code) {
        const int end = code + 1 < LENGTH_CODES ? LENGTH_BASE[code + 1] : DEFLATE_MAX_MATCH + 1;
        for (int length = LENGTH_BASE[code]; length < end; ++length)
            tables.length_code[length] = static_cast<std::uint8_t>(code);
    }
    tables.distance_code[0] = NO_DISTANCE;
    for (int code = 0; code < DISTANCE_SYMBOLS; ++code)
        for (int distance = DISTANCE_BASE[code]; distance < DISTANCE_BASE[code] + (1 << DISTANCE_EXTRA[code]);
             ++distance)
            tables.distance_code[distance] = static_cast<std::uint8_t>(code);
    return tables;
}

const SymbolTables SYMBOLS = make_symbol_tables();

// All ones when `condition` holds, else zero: the token loops choose with
// masks, since compilers turn a choice by ?: back into a branch, and literals
// and matches come mixed in no order a branch predictor learns.
inline unsigned mask_if(bool condition)
{
    return 0u - static_cast<unsigned>(condition);
}

// A token's symbol in the loops: a literal's value, or 256 + match length
// (taken modulo 512 while counting, so that a length out of range, which
// makes the block refused, stays inside the tables).
constexpr unsigned LENGTHS_FROM = 256;
constexpr int TOKEN_SYMBOLS = LENGTHS_FROM + 512;

inline unsigned token_symbol(const DeflateToken& token, unsigned literal_mask, unsigned length)
{
    return LENGTHS_FROM + length + (literal_mask & (token.literal - LENGTHS_FROM));
}

// A block's code words, bit-reversed for the least-significant-bit-first
// stream, with their lengths (0 for symbols the block does not use).
struct BlockCode {
    std::array<std::uint16_t, FIXED_LITLEN_SYMBOLS> litlen_bits{};
    std::array<std::uint8_t, FIXED_LITLEN_SYMBOLS> litlen_lengths{};
    std::array<std::uint16_t, DISTANCE_SYMBOLS> distance_bits{};
    std::array<std::uint8_t, DISTANCE_SYMBOLS> distance_lengths{};
};

std::uint16_t reversed(unsigned code, unsigned bits)
{
    unsigned result = 0;
    for (unsigned i = 0; i < bits; ++i, code >>= 1)
        result = (result << 1) | (code & 1);
    return static_cast<std::uint16_t>(result);
}

// Canonical code words for `lengths`: shorter codes first, and within a
// length in symbol order, which is what lets a header carry lengths only.
void assign_canonical(std::span<const std::uint8_t> lengths, std::span<std::uint16_t> bits)
{
    std::array<unsigned, MAX_CODE_BITS + 1> count{};
    for (const std::uint8_t length : lengths)
        ++count[length];
    count[0] = 0;
    std::array<unsigned, MAX_CODE_BITS + 1> next{};
    unsigned code = 0;
    for (int length = 1; length <= MAX_CODE_BITS; ++length) {
        code = (code + count[length - 1]) << 1;
        next[length] = code;
    }
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
        if (lengths[symbol] != 0)
            bits[symbol] = reversed(next[lengths[symbol]]++, lengths[symbol]);
}

// Decoders refuse incomplete codes (zlib's lets a lone one-bit code pass,
// others do not), so a code with fewer than two symbols gets unused ones of
// length 1 to make up a complete one-bit code.
void complete_small_code(std::span<std::uint8_t> lengths)
{
    auto used = std::count_if(lengths.begin(), lengths.end(), [](std::uint8_t length) { return length != 0; });
    for (std::size_t symbol = 0; used < 2 && symbol < lengths.size(); ++symbol)
        if (lengths[symbol] == 0) {
            lengths[symbol] = 1;
            ++used;
        }
}

const BlockCode& fixed_code()
{
    static const BlockCode code = [] {
        BlockCode fixed;
        fixed.litlen_lengths = FIXED_LITLEN_LENGTHS;
        fixed.distance_lengths.fill(FIXED_DISTANCE_LENGTH);
        assign_canonical(fixed.litlen_lengths, fixed.litlen_bits);
        assign_canonical(fixed.distance_lengths, fixed.distance_bits);
        return fixed;
    }();
    return code;
}

struct BlockStats {
    std::array<std::uint32_t, LITLEN_SYMBOLS> litlen{};
    std::array<std::uint32_t, DISTANCE_SYMBOLS> distance{};
    std::size_t bytes = 0;
};

// Counts the block's symbols, end of block included, and leaves each token in
// `packed` for write_tokens(): symbol, distance symbol << 10, distance << 16.
// False for a match of a length or distance out of range (whether it reaches
// back before the stream is for reaches_before_stream()).
bool count_block(std::span<const DeflateToken> block, BlockStats& stats, std::uint32_t* packed)
{
    static_assert(DEFLATE_MAX_MATCH - DEFLATE_MIN_MATCH == 255 && DEFLATE_WINDOW == 1 << 15);
    std::array<std::uint32_t, TOKEN_SYMBOLS> symbols{};
    std::array<std::uint32_t, DISTANCE_SYMBOLS + 1> distances{};  // NO_DISTANCE last
    std::size_t match_bytes = 0;
    unsigned out_of_range = 0;  // nonzero once a match's length - 3 passes 255 or its distance - 1 passes 32767
    for (std::size_t i = 0; i < block.size(); ++i) {
        const DeflateToken& token = block[i];
        const unsigned length = token.length;
        const unsigned match = ~mask_if(length == 0);
        const unsigned distance = token.distance & match;
        out_of_range |= (((length - DEFLATE_MIN_MATCH) & match) >> 8) | (((distance - 1) & match) >> 15);
        const unsigned symbol = token_symbol(token, ~match, length & 511);
        const unsigned distance_symbol = SYMBOLS.distance_code[distance];
        ++symbols[symbol];
        ++distances[distance_symbol];
        packed[i] = symbol | (distance_symbol << 10) | (distance << 16);
        match_bytes += length;
    }
    if (out_of_range != 0)
        return false;

    std::copy_n(symbols.begin(), 256, stats.litlen.begin());
    for (int length = DEFLATE_MIN_MATCH; length <= DEFLATE_MAX_MATCH; ++length)
        stats.litlen[FIRST_LENGTH_SYMBOL + SYMBOLS.length_code[length]] += symbols[LENGTHS_FROM + length];
    std::copy_n(distances.begin(), DISTANCE_SYMBOLS, stats.distance.begin());
    stats.bytes = match_bytes + static_cast<std::size_t>(std::accumulate(stats.litlen.begin(),
                                                                         stats.litlen.begin() + 256, std::uint64_t{0}));
    ++stats.litlen[END_OF_BLOCK];
    return true;
}

// Whether a match reaches back before the stream's first byte. Only the first
// DEFLATE_WINDOW bytes need looking at, since count_block() refuses longer
// distances.
bool reaches_before_stream(const std::vector<DeflateToken>& tokens)
{
    std::size_t position = 0;
    for (std::size_t i = 0; i < tokens.size() && position < static_cast<std::size_t>(DEFLATE_WINDOW); ++i) {
        if (!tokens[i].is_literal() && tokens[i].distance > position)
            return true;
        position += tokens[i].size();
    }
    return false;
}

std::uint64_t extra_bits(const BlockStats& stats)
{
    std::uint64_t bits = 0;
    for (int code = 0; code < LENGTH_CODES; ++code)
        bits += std::uint64_t{stats.litlen[FIRST_LENGTH_SYMBOL + code]} * LENGTH_EXTRA[code];
    for (int code = 0; code < DISTANCE_SYMBOLS; ++code)
        bits += std::uint64_t{stats.distance[code]} * DISTANCE_EXTRA[code];
    return bits;
}

// Bits of the block's symbols in `code`, extra bits not included.
std::uint64_t coded_bits(const BlockStats& stats, const BlockCode& code)
{
    std::uint64_t bits = 0;
    for (int symbol = 0; symbol < LITLEN_SYMBOLS; ++symbol)
        bits += std::uint64_t{stats.litlen[symbol]} * code.litlen_lengths[symbol];
    for (int symbol = 0; symbol < DISTANCE_SYMBOLS; ++symbol)
        bits += std::uint64_t{stats.distance[symbol]} * code.distance_lengths[symbol];
    return bits;
}

// The code lengths of a dynamic block as its header carries them.
struct DynamicHeader {
    int litlen_count = 0;       // HLIT + 257
    int distance_count = 0;     // HDIST + 1
    int code_length_count = 0;  // HCLEN + 4
    std::array<std::uint8_t, CODE_LENGTH_SYMBOLS> code_length_lengths{};
    std::array<std::uint16_t, CODE_LENGTH_SYMBOLS> code_length_bits{};
    std::array<std::uint8_t, LITLEN_SYMBOLS + DISTANCE_SYMBOLS> symbols{};  // the run-length coded lengths
    std::array<std::uint8_t, LITLEN_SYMBOLS + DISTANCE_SYMBOLS> extras{};
    int symbol_count = 0;
    std::uint64_t bits = 0;  // after the three bits every block starts with
};

DynamicHeader make_dynamic_header(const BlockCode& code)
{
    DynamicHeader header;
    header.litlen_count = LITLEN_SYMBOLS;
    while (header.litlen_count > FIRST_LENGTH_SYMBOL && code.litlen_lengths[header.litlen_count - 1] == 0)
        --header.litlen_count;
    header.distance_count = DISTANCE_SYMBOLS;
    while (header.distance_count > 1 && code.distance_lengths[header.distance_count - 1] == 0)
        --header.distance_count;

    // Both length lists form one sequence, and runs may cross from one to the other.
    const int total = header.litlen_count + header.distance_count;
    const auto length_at = [&](int i) {
        return i < header.litlen_count ? code.litlen_lengths[i] : code.distance_lengths[i - header.litlen_count];
    };
    std::array<std::uint32_t, CODE_LENGTH_SYMBOLS> frequencies{};
    const auto emit = [&](int symbol, int extra) {
        header.symbols[header.symbol_count] = static_cast<std::uint8_t>(symbol);
        header.extras[header.symbol_count++] = static_cast<std::uint8_t>(extra);
        ++frequencies[symbol];
    };
    for (int i = 0; i < total;) {
        const int value = length_at(i);
        int run = 1;
        while (i + run < total && length_at(i + run) == value)
            ++run;
        i += run;
        if (value == 0) {
            while (run >= 11) {
                const int repeat = std::min(run, 138);
                emit(REPEAT_ZERO_LONG, repeat - 11);
                run -= repeat;
            }
            if (run >= 3) {
                emit(REPEAT_ZERO_SHORT, run - 3);
                run = 0;
            }
        } else {
            emit(value, 0);
            --run;
            while (run >= 3) {
                const int repeat = std::min(run, 6);
                emit(REPEAT_PREVIOUS, repeat - 3);
                run -= repeat;
            }
        }
        for (; run > 0; --run)
            emit(value, 0);
    }

    limited_code_lengths(frequencies, MAX_CODE_LENGTH_BITS, header.code_length_lengths);
    complete_small_code(header.code_length_lengths);
    assign_canonical(header.code_length_lengths, header.code_length_bits);
    header.code_length_count = CODE_LENGTH_SYMBOLS;
    while (header.code_length_count > 4 &&
           header.code_length_lengths[CODE_LENGTH_ORDER[header.code_length_count - 1]] == 0)
        --header.code_length_count;

    header.bits = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(header.code_length_count);
    for (int symbol = 0; symbol < CODE_LENGTH_SYMBOLS; ++symbol)
        header.bits += std::uint64_t{frequencies[symbol]} *
                       (header.code_length_lengths[symbol] + CODE_LENGTH_EXTRA[symbol]);
    return header;
}

// Bits of the block stored, from `bit_position` in the stream: each piece of
// up to 65535 bytes has its three header bits, padding to a byte and the
// 32-bit length and its complement.
std::uint64_t stored_bits(std::uint64_t bit_position, std::size_t bytes)
{
    const std::uint64_t pieces = bytes == 0 ? 1 : (bytes + MAX_STORED_BYTES - 1) / MAX_STORED_BYTES;
    const std::uint64_t first_padding = (8 - (bit_position + 3) % 8) % 8;
    return 3 + first_padding + 32 + (pieces - 1) * (3 + 5 + 32) + 8 * std::uint64_t{bytes};
}

// The stream's bits, least significant first, through a 64-bit buffer: every
// write stores the whole buffer and keeps back fewer than 8 bits, so a write
// may carry up to 56 bits. The vector keeps slack beyond the data for that.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out), size_(out.size()) {}

    std::uint64_t bit_position() const { return 8 * std::uint64_t{size_} + count_; }

    // Room for `bits` more bits (plus the slack the buffered stores need).
    void make_room(std::uint64_t bits)
    {
        const std::size_t needed = size_ + static_cast<std::size_t>(bits / 8) + 16;
        if (needed > out_.capacity())
            out_.reserve(std::max(needed, 2 * out_.capacity()));
        if (needed > out_.size())
            out_.resize(needed);
    }

    void put(std::uint64_t value, unsigned bits)
    {
        acc_ |= value << count_;
        count_ += bits;
        store(out_.data() + size_, acc_);
        size_ += count_ >> 3;
        acc_ >>= count_ & ~7u;
        count_ &= 7;
    }

    // The bits of a pending byte are already stored, zero above them.
    void align()
    {
        if (count_ != 0) {
            ++size_;
            acc_ = 0;
            count_ = 0;
        }
    }

    void put_bytes(std::span<const std::uint8_t> bytes)
    {
        align();
        if (!bytes.empty())
            std::memcpy(out_.data() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }

    void finish()
    {
        align();
        out_.resize(size_);
    }

    void write_tokens(std::span<const std::uint32_t> block, const BlockCode& code);

private:
    static void store(std::uint8_t* at, std::uint64_t value)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &value, sizeof value);
        } else {
            for (int i = 0; i < 8; ++i)
                at[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    std::vector<std::uint8_t>& out_;
    std::size_t size_;
    std::uint64_t acc_ = 0;
    unsigned count_ = 0;
};

// The block's tokens (checked by count_block) and end of block. A token's
// bits come with no branch from two tables: literals and match lengths
// (extra bits included; code in the low 24 bits, bit count in the high 8),
// and distance codes (code, its length and the code and extra bits together
// in the low 32 bits, the first distance of the code in the high 32). A
// match, at most 15 + 5 + 15 + 13 bits, goes out in one write. The loop keeps
// the buffer in locals so that the byte stores cannot make the compiler
// reload it.
void BitWriter::write_tokens(std::span<const std::uint32_t> block, const BlockCode& code)
{
    std::array<std::uint32_t, TOKEN_SYMBOLS> token_codes{};
    for (int literal = 0; literal < 256; ++literal)
        token_codes[literal] = code.litlen_bits[literal] | (std::uint32_t{code.litlen_lengths[literal]} << 24);
    for (int length = DEFLATE_MIN_MATCH; length <= DEFLATE_MAX_MATCH; ++length) {
        const int index = SYMBOLS.length_code[length];
        const int symbol = FIRST_LENGTH_SYMBOL + index;
        const unsigned bits = code.litlen_bits[symbol] |
                              (static_cast<unsigned>(length - LENGTH_BASE[index]) << code.litlen_lengths[symbol]);
        token_codes[LENGTHS_FROM + length] =
            bits | (static_cast<std::uint32_t>(code.litlen_lengths[symbol] + LENGTH_EXTRA[index]) << 24);
    }
    std::array<std::uint64_t, DISTANCE_SYMBOLS + 1> distance_codes{};  // NO_DISTANCE: all zero
    for (int symbol = 0; symbol < DISTANCE_SYMBOLS; ++symbol)
        distance_codes[symbol] = code.distance_bits[symbol] | (std::uint64_t{code.distance_lengths[symbol]} << 16) |
                                 (std::uint64_t(code.distance_lengths[symbol] + DISTANCE_EXTRA[symbol]) << 24) |
                                 (std::uint64_t{DISTANCE_BASE[symbol]} << 32);

    std::uint8_t* const data = out_.data();
    std::size_t size = size_;
    std::uint64_t acc = acc_;
    unsigned count = count_;
    for (const std::uint32_t token : block) {
        const unsigned distance = token >> 16;
        const std::uint32_t token_code = token_codes[token & 0x3FF];
        const std::uint64_t distance_code = distance_codes[(token >> 10) & 0x3F];
        const std::uint64_t distance_bits =
            (distance_code & 0xFFFF) | ((distance - (distance_code >> 32)) << ((distance_code >> 16) & 0xFF));
        acc |= ((token_code & 0xFFFFFF) | (distance_bits << (token_code >> 24))) << count;
        count += (token_code >> 24) + ((distance_code >> 24) & 0xFF);
        store(data + size, acc);
        size += count >> 3;
        acc >>= count & ~7u;
        count &= 7;
    }
    size_ = size;
    acc_ = acc;
    count_ = count;
    put(code.litlen_bits[END_OF_BLOCK], code.litlen_lengths[END_OF_BLOCK]);
}

void write_dynamic_header(BitWriter& writer, const DynamicHeader& header)
{
    writer.put(static_cast<unsigned>(header.litlen_count - FIRST_LENGTH_SYMBOL), 5);
    writer.put(static_cast<unsigned>(header.distance_count - 1), 5);
    writer.put(static_cast<unsigned>(header.code_length_count - 4), 4);
    for (int i = 0; i < header.code_length_count; ++i)
        writer.put(header.code_length_lengths[CODE_LENGTH_ORDER[i]], 3);
    for (int i = 0; i < header.symbol_count; ++i) {
        const int symbol = header.symbols[i];
        writer.put(header.code_length_bits[symbol], header.code_length_lengths[symbol]);
        if (CODE_LENGTH_EXTRA[symbol] != 0)
            writer.put(header.extras[i], CODE_LENGTH_EXTRA[symbol]);
    }
}

void write_stored(BitWriter& writer, std::span<const std::uint8_t> bytes, bool final)
{
    do {
        const std::size_t piece = std::min(bytes.size(), MAX_STORED_BYTES);
        const bool last_piece = piece == bytes.size();
        writer.put((final && last_piece ? 1u : 0u) | (STORED << 1), 3);
        writer.align();
        writer.put(piece | ((piece ^ 0xFFFFu) << 16), 32);
        writer.put_bytes(bytes.first(piece));
        bytes = bytes.subspan(piece);
    } while (!bytes.empty());
}

[[noreturn]] void reject(std::vector<std::uint8_t>& out, std::size_t original_size, const char* why)
{
    out.resize(original_size);
    throw std::invalid_argument(std::string("write_deflate_blocks: ") + why);
}

}  // namespace

void write_deflate_blocks(const DeflateTokens& tokens, std::span<const std::uint8_t> uncompressed,
                          std::vector<std::uint8_t>& out)
{
    const std::size_t original_size = out.size();
    BitWriter writer(out);
    if (tokens.tokens.empty()) {
        if (!uncompressed.empty())
            reject(out, original_size, "bytes without tokens");
        writer.make_room(10);
        writer.put(1u | (FIXED << 1), 3);
        writer.put(fixed_code().litlen_bits[END_OF_BLOCK], fixed_code().litlen_lengths[END_OF_BLOCK]);
        writer.finish();
        return;
    }
    const std::vector<std::size_t>& starts = tokens.block_starts;
    if (starts.empty() || starts.front() != 0)
        reject(out, original_size, "the first block must start at token 0");
    if (reaches_before_stream(tokens.tokens))
        reject(out, original_size, "a match reaches back before the stream");

    std::size_t longest_block = 0;
    for (std::size_t block = 0; block < starts.size(); ++block) {
        const std::size_t end = block + 1 == starts.size() ? tokens.tokens.size() : starts[block + 1];
        if (end < starts[block] || end > tokens.tokens.size())
            reject(out, original_size, "block starts out of order");
        longest_block = std::max(longest_block, end - starts[block]);
    }
    // The block's tokens as count_block() leaves them for write_tokens().
    std::vector<std::uint32_t> packed(longest_block);

    std::size_t position = 0;  // bytes the blocks so far stand for
    for (std::size_t block = 0; block < starts.size(); ++block) {
        const bool final = block + 1 == starts.size();
        const std::size_t begin = starts[block];
        const std::size_t end = final ? tokens.tokens.size() : starts[block + 1];
        const std::span<const DeflateToken> block_tokens(tokens.tokens.data() + begin, end - begin);
        BlockStats stats;
        if (!count_block(block_tokens, stats, packed.data()))
            reject(out, original_size, "a match length or distance out of range");
        if (uncompressed.size() - position < stats.bytes || (final && uncompressed.size() - position != stats.bytes))
            reject(out, original_size, "the bytes differ in size from the tokens");

        BlockCode dynamic;
        limited_code_lengths(stats.litlen, MAX_CODE_BITS, std::span(dynamic.litlen_lengths).first(LITLEN_SYMBOLS));
        limited_code_lengths(stats.distance, MAX_CODE_BITS, dynamic.distance_lengths);
        complete_small_code(std::span(dynamic.litlen_lengths).first(LITLEN_SYMBOLS));
        complete_small_code(dynamic.distance_lengths);
        assign_canonical(dynamic.litlen_lengths, dynamic.litlen_bits);
        assign_canonical(dynamic.distance_lengths, dynamic.distance_bits);
        const DynamicHeader header = make_dynamic_header(dynamic);

        const std::uint64_t extra = extra_bits(stats);
        const std::uint64_t dynamic_bits = 3 + header.bits + coded_bits(stats, dynamic) + extra;
        const std::uint64_t fixed_bits = 3 + coded_bits(stats, fixed_code()) + extra;
        const std::uint64_t stored = stored_bits(writer.bit_position(), stats.bytes);
        const unsigned final_bit = final ? 1u : 0u;
        if (stored < fixed_bits && stored < dynamic_bits) {
            writer.make_room(stored);
            write_stored(writer, uncompressed.subspan(position, stats.bytes), final);
        } else if (fixed_bits <= dynamic_bits) {
            writer.make_room(fixed_bits);
            writer.put(final_bit | (FIXED << 1), 3);
            writer.write_tokens(std::span(packed).first(block_tokens.size()), fixed_code());
        } else {
            writer.make_room(dynamic_bits);
            writer.put(final_bit | (DYNAMIC << 1), 3);
            write_dynamic_header(writer, header);
            writer.write_tokens(std::span(packed).first(block_tokens.size()), dynamic);
        }
        position += stats.bytes;
    }
    writer.finish();
}

}  // namespace zelvor
