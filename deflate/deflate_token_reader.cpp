/*
 * Decodes a raw deflate stream into literal and match tokens, plus the token index at which each
 * block starts, without expanding the matches. For each block TokenReader takes three header bits,
 * then either copies stored bytes or decodes symbols through two lookup tables, which are the
 * shared fixed ones or ones built from the block's own header. The bits come from a BitReader
 * whose take and decode calls check nothing, so refill() has to run before each group of them. A
 * running count of bytes produced, kept across blocks, bounds how far back a match may reach. A
 * failure at any depth returns false up the chain, and the entry point then empties the output.
 */
#include "deflate/deflate_token_reader.h"

#include "deflate/deflate_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace zelvor {

namespace {

using namespace deflate_format;

// First-level lookup widths: most codes are shorter, the rest go to a subtable.
constexpr int LITLEN_TABLE_BITS = 10;
constexpr int DISTANCE_TABLE_BITS = 8;
// Code-length codes have their own lengths sent in 3 bits, so none exceeds 7 and this table never
// grows a subtable.
constexpr int CODE_LENGTH_TABLE_BITS = 7;

// A table entry: bits 0-7 how many bits the code takes, 8-11 how many extra
// bits follow it (or a subtable's index width), 12-14 its kind, 16-31 its value
// (a symbol, a length or distance base, or a subtable's offset).
using Entry = std::uint32_t;
// INVALID is 0, so a slot no code reaches is an all-zero entry that takes no bits. SUBTABLE is
// resolved inside decode() and does not reach its callers.
enum Kind : std::uint32_t { INVALID = 0, SYMBOL = 1, BLOCK_END = 2, BASE = 3, SUBTABLE = 4 };

// For example, symbol 265 (base 11, one extra bit) with a 7-bit code packs to 0x000B3107. The
// meaning tables pass 0 for `bits`, which lets build_table OR the code length in later.
constexpr Entry make_entry(Kind kind, std::uint32_t value, std::uint32_t extra, std::uint32_t bits)
{
    return value << 16 | static_cast<std::uint32_t>(kind) << 12 | extra << 8 | bits;
}
constexpr Kind kind_of(Entry e) { return static_cast<Kind>(e >> 12 & 7); }
constexpr std::uint32_t value_of(Entry e) { return e >> 16; }
constexpr std::uint32_t extra_of(Entry e) { return e >> 8 & 15; }
constexpr std::uint32_t bits_of(Entry e) { return e & 0xff; }

constexpr Entry litlen_meaning(int symbol)
{
    if (symbol < END_OF_BLOCK)
        return make_entry(SYMBOL, static_cast<std::uint32_t>(symbol), 0, 0);
    if (symbol == END_OF_BLOCK)
        return make_entry(BLOCK_END, 0, 0, 0);
    // Symbols 286 and 287 give 29 and 30 here, past the 29 length codes, and so become INVALID:
    // the fixed code can spell them, but a stream using them is refused.
    const std::size_t i = static_cast<std::size_t>(symbol - END_OF_BLOCK - 1);
    if (i < LENGTH_BASE.size())
        return make_entry(BASE, LENGTH_BASE[i], LENGTH_EXTRA[i], 0);
    return make_entry(INVALID, 0, 0, 0);
}

constexpr Entry distance_meaning(int symbol)
{
    const std::size_t i = static_cast<std::size_t>(symbol);
    if (i < DISTANCE_BASE.size())
        return make_entry(BASE, DISTANCE_BASE[i], DISTANCE_EXTRA[i], 0);
    return make_entry(INVALID, 0, 0, 0);
}

constexpr Entry code_length_meaning(int symbol) { return make_entry(SYMBOL, static_cast<std::uint32_t>(symbol), 0, 0); }

// What each symbol's entry says, its code length still to be added.
template <std::size_t N>
constexpr std::array<Entry, N> meanings(Entry (*meaning)(int))
{
    std::array<Entry, N> out{};
    for (std::size_t s = 0; s < N; ++s)
        out[s] = meaning(static_cast<int>(s));
    return out;
}
// Sized for the fixed alphabets, the larger ones, so the same arrays serve both fixed and dynamic
// blocks.
constexpr auto LITLEN_MEANINGS = meanings<FIXED_LITLEN_SYMBOLS>(litlen_meaning);
constexpr auto DISTANCE_MEANINGS = meanings<FIXED_DISTANCE_SYMBOLS>(distance_meaning);
constexpr auto CODE_LENGTH_MEANINGS = meanings<CODE_LENGTH_SYMBOLS>(code_length_meaning);

// The low `length` bits of `code` (1..16) in reverse order.
std::uint32_t reverse_bits(std::uint32_t code, int length)
{
    // Swapping neighbouring bits, then pairs, nibbles and bytes reverses all 16 bits; the final
    // shift drops the padding. For 110 with length 3 the result is 011. Deflate sends a code's top
    // bit first while the reader keeps the first bit lowest, so table indexes need the reversed
    // code.
    code = (code & 0x5555) << 1 | (code >> 1 & 0x5555);
    code = (code & 0x3333) << 2 | (code >> 2 & 0x3333);
    code = (code & 0x0f0f) << 4 | (code >> 4 & 0x0f0f);
    code = (code & 0x00ff) << 8 | (code >> 8 & 0x00ff);
    return code >> (16 - length);
}

struct HuffmanTable {
    // The first 2^table_bits entries are indexed directly by the next input bits; subtables are
    // appended behind them.
    std::vector<Entry> entries;
    int table_bits = 0;
};

// Builds the lookup table of a canonical code from its code lengths, or false
// for lengths zlib's inflate refuses: an over-subscribed code, or an incomplete
// one unless `single_code_allowed` and it is a single one-bit code. A code with
// no lengths at all is accepted; any use of it fails, as unused codes of an
// incomplete one do.
bool build_table(HuffmanTable& table, const std::uint8_t* lengths, int count, int table_bits, bool single_code_allowed,
                 const Entry* symbol_entries)
{
    std::array<int, MAX_CODE_BITS + 1> per_length{};
    for (int s = 0; s < count; ++s)
        ++per_length[lengths[s]];
    // Length 0 marks an unused symbol, which must not take part in the code space count below.
    per_length[0] = 0;
    int longest = MAX_CODE_BITS;
    while (longest > 0 && per_length[longest] == 0)
        --longest;

    table.table_bits = table_bits;
    table.entries.assign(std::size_t{1} << table_bits, make_entry(INVALID, 0, 0, 0));
    if (longest == 0)
        return true;

    // `left` is the number of code words still free at the current length. Lengths 1, 2, 2 give 1,
    // then 0: complete. Three codes of length 1 give -1: over-subscribed.
    int left = 1;
    for (int len = 1; len <= MAX_CODE_BITS; ++len) {
        left = (left << 1) - per_length[len];
        if (left < 0)
            return false;
    }
    // With `longest` 1 and space left over there can be just one code, since two one-bit codes
    // would fill the space.
    if (left > 0 && !(single_code_allowed && longest == 1))
        return false;

    // Symbols in canonical order (by length, then symbol) with their codes.
    std::array<int, MAX_CODE_BITS + 2> next{};
    // A counting sort: next[len] is the place in `sorted` of the first symbol with that length,
    // and moves up as symbols are placed.
    for (int len = 1; len <= MAX_CODE_BITS; ++len)
        next[len + 1] = next[len] + per_length[len];
    std::array<std::uint16_t, FIXED_LITLEN_SYMBOLS> sorted{};
    for (int s = 0; s < count; ++s)
        if (lengths[s] != 0)
            sorted[static_cast<std::size_t>(next[lengths[s]]++)] = static_cast<std::uint16_t>(s);
    // No symbol has length 16, so this slot was not advanced by the sort and still holds the
    // number of used symbols.
    const int used = next[MAX_CODE_BITS + 1];
    std::array<std::uint16_t, FIXED_LITLEN_SYMBOLS> codes{};
    std::uint32_t code = 0;
    int code_length = lengths[sorted[0]];
    for (int i = 0; i < used; ++i) {
        const int len = lengths[sorted[static_cast<std::size_t>(i)]];
        // Moving to a longer length appends zero bits to the running code. Sorted lengths 1, 2, 2
        // give the codes 0, 10 and 11.
        code <<= len - code_length;
        code_length = len;
        codes[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(code++);
    }

    const std::uint32_t primary_size = 1u << table_bits;
    int i = 0;
    while (i < used) {
        const int symbol = sorted[static_cast<std::size_t>(i)];
        const int len = lengths[symbol];
        const std::uint32_t c = codes[static_cast<std::size_t>(i)];
        if (len <= table_bits) {
            const Entry e = symbol_entries[symbol] | static_cast<std::uint32_t>(len);
            // The bits above a short code belong to whatever follows it, so each index ending in
            // the reversed code gets the entry. A 3-bit code in a 10-bit table fills 128 slots, 8
            // apart.
            for (std::uint32_t index = reverse_bits(c, len); index < primary_size; index += 1u << len)
                table.entries[index] = e;
            ++i;
            continue;
        }
        // Longer codes sharing their first table_bits bits are adjacent in
        // canonical order; they share one subtable as wide as the longest needs.
        const std::uint32_t prefix = c >> (len - table_bits);
        int end = i + 1;
        while (end < used) {
            // Lengths do not decrease in `sorted`, so `l` is still above table_bits and the shift
            // count stays positive.
            const int l = lengths[sorted[static_cast<std::size_t>(end)]];
            if (std::uint32_t{codes[static_cast<std::size_t>(end)]} >> (l - table_bits) != prefix)
                break;
            ++end;
        }
        // The last code of the group is its longest. At most this is 15 - 8 = 7 bits, which fits
        // the entry's 4-bit field.
        const int sub_bits = lengths[sorted[static_cast<std::size_t>(end - 1)]] - table_bits;
        const std::size_t offset = table.entries.size();
        table.entries.resize(offset + (std::size_t{1} << sub_bits), make_entry(INVALID, 0, 0, 0));
        // The link is charged table_bits bits, so decode() drops the prefix before it indexes the
        // subtable with what follows.
        table.entries[reverse_bits(prefix, table_bits)] = make_entry(
            SUBTABLE, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(sub_bits),
            static_cast<std::uint32_t>(table_bits));
        for (; i < end; ++i) {
            const int s = sorted[static_cast<std::size_t>(i)];
            const int rest = lengths[s] - table_bits;
            const std::uint32_t low = codes[static_cast<std::size_t>(i)] & ((1u << rest) - 1);
            // Only the remaining bits are recorded, as the prefix was already dropped: a 12-bit
            // code behind a 10-bit table stores 2.
            const Entry e = symbol_entries[s] | static_cast<std::uint32_t>(rest);
            for (std::uint32_t index = reverse_bits(low, rest); index < (1u << sub_bits); index += 1u << rest)
                table.entries[offset + index] = e;
        }
    }
    return true;
}

struct FixedTables {
    HuffmanTable litlen;
    HuffmanTable distance;
};

const FixedTables& fixed_tables()
{
    // Built on first use, and the language makes that initialisation happen once even with several
    // threads. Both codes are complete because the unusable symbols 286, 287, 30 and 31 are
    // counted in, so build_table accepts them.
    static const FixedTables tables = [] {
        FixedTables t;
        std::array<std::uint8_t, FIXED_DISTANCE_SYMBOLS> distance{};
        distance.fill(FIXED_DISTANCE_LENGTH);
        build_table(t.litlen, FIXED_LITLEN_LENGTHS.data(), FIXED_LITLEN_SYMBOLS, LITLEN_TABLE_BITS, false,
                    LITLEN_MEANINGS.data());
        build_table(t.distance, distance.data(), FIXED_DISTANCE_SYMBOLS, DISTANCE_TABLE_BITS, false,
                    DISTANCE_MEANINGS.data());
        return t;
    }();
    return tables;
}

// Bits least significant first, refilled eight bytes at a time. Past the end
// it reads zeros, and refill() reports once any of them has been consumed.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data.data()), size_(data.size()) {}

    // At least 56 bits buffered afterwards; false if bits past the end were used.
    bool refill()
    {
        // pos_ can lie beyond size_ after zeros were read; the min keeps the unsigned subtraction
        // from wrapping.
        if (size_ - std::min(pos_, size_) >= 8) {
            // Loads a whole word but counts only the whole bytes that fit. With count_ 13, six
            // bytes are added and 13 | 56 gives 61. The bits above count_ are already true stream
            // bits, and the next refill ORs the same values over them.
            buffer_ |= load_word(data_ + pos_) << count_;
            pos_ += (63 - count_) >> 3;
            count_ |= 56;
            return true;
        }
        // Near the end a word load would read out of bounds, so bytes go in singly, with zeros
        // after the last. This lets a code near the end be looked up before it is known whether
        // its bits exist.
        while (count_ <= 56) {
            const std::uint64_t byte = pos_ < size_ ? data_[pos_] : 0;
            buffer_ |= byte << count_;
            ++pos_;
            count_ += 8;
        }
        return !overran();
    }

    std::uint64_t buffer() const { return buffer_; }
    void drop(unsigned bits)
    {
        buffer_ >>= bits;
        count_ -= bits;
    }
    std::uint32_t take(unsigned bits)
    {
        // Zero bits give an empty mask and the value 0, which codes without extra bits rely on.
        const std::uint32_t value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << bits) - 1));
        drop(bits);
        return value;
    }
    // Bytes are loaded whole, so count_ modulo 8 is what remains of the byte being read. After 3
    // of 56 buffered bits, 53 & 7 drops 5.
    void align_to_byte() { drop(count_ & 7); }

    // Loaded bits less those still buffered: 7 bytes loaded and 53 bits left put the position at
    // bit 3.
    std::size_t bit_position() const { return pos_ * 8 - count_; }
    bool overran() const { return bit_position() > size_ * 8; }
    // Byte-aligned reading restarts at `byte` (at most the size).
    void seek(std::size_t byte)
    {
        pos_ = byte;
        // The buffer must be emptied along with the count, since stray bits above count_ would be
        // ORed into the bytes loaded from the new position.
        buffer_ = 0;
        count_ = 0;
    }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    static std::uint64_t load_word(const std::uint8_t* p)
    {
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // memcpy because `p` can have any alignment; both branches put the first byte in the
            // lowest bits.
            std::memcpy(&word, p, sizeof word);
        } else {
            for (int i = 7; i >= 0; --i)
                word = word << 8 | p[i];
        }
        return word;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;  // next byte to load; beyond size_ once zeros were read
    std::uint64_t buffer_ = 0;
    unsigned count_ = 0;  // valid bits in buffer_
};

// The entry of the next code; takes the code's bits (not its extra bits).
inline Entry decode(const HuffmanTable& table, BitReader& in)
{
    // Needs the longest code, up to 15 bits, buffered beforehand. An INVALID entry comes back with
    // no bits dropped, and the caller has to test the kind.
    Entry e = table.entries[in.buffer() & ((1u << table.table_bits) - 1)];
    if (kind_of(e) == SUBTABLE) {
        in.drop(bits_of(e));
        e = table.entries[value_of(e) + (in.buffer() & ((1u << extra_of(e)) - 1))];
    }
    in.drop(bits_of(e));
    return e;
}

class TokenReader {
public:
    TokenReader(std::span<const std::uint8_t> deflated, std::size_t history_size, DeflateTokens& out)
        : in_(deflated), history_size_(history_size), out_(out)
    {
    }

    bool read()
    {
        for (;;) {
            if (!in_.refill())
                return false;
            const bool last_block = in_.take(1) != 0;
            const std::uint32_t type = in_.take(2);
            // Recorded before the block's tokens, so an empty block starts at the same index as
            // the block after it.
            out_.block_starts.push_back(out_.tokens.size());
            // Block type 3 matches no branch and is refused by leaving this false.
            bool ok = false;
            if (type == 0) {
                ok = read_stored();
            } else if (type == 1) {
                ok = read_codes(fixed_tables().litlen, fixed_tables().distance);
            } else if (type == 2) {
                ok = read_dynamic_tables() && read_codes(litlen_, distance_);
            }
            if (!ok)
                return false;
            if (last_block)
                break;
        }
        // The final block's bits end within the last byte.
        const std::size_t end = in_.bit_position();
        // Rounding up to bytes must give exactly the input size: a stream ending at bit 75 needs
        // 10 bytes, and an eleventh makes the read fail.
        return !in_.overran() && (end + 7) / 8 == in_.size();
    }

private:
    bool read_stored()
    {
        // The stored length starts on a byte boundary; the bits skipped are not examined.
        in_.align_to_byte();
        if (!in_.refill())
            return false;
        const std::uint32_t length = in_.take(16);
        const std::uint32_t complement = in_.take(16);
        // The second field must be the first one inverted: length 5 goes with 0xFFFA. The overrun
        // test also guarantees that `start` is within the input, so the subtraction below cannot
        // wrap.
        if (in_.overran() || length != (~complement & 0xffff))
            return false;
        const std::size_t start = in_.bit_position() / 8;
        if (length > in_.size() - start)
            return false;
        for (std::size_t i = 0; i < length; ++i)
            out_.tokens.push_back(DeflateToken::byte(in_.data()[start + i]));
        produced_ += length;
        // The bytes were copied straight from the input, past the bit buffer, so the reader has to
        // be moved behind them.
        in_.seek(start + length);
        return true;
    }

    bool read_dynamic_tables()
    {
        // These 14 bits and the 3 of the block header are covered by the refill in read().
        const int litlen_count = static_cast<int>(in_.take(5)) + 257;
        const int distance_count = static_cast<int>(in_.take(5)) + 1;
        const int code_length_count = static_cast<int>(in_.take(4)) + 4;
        // The 5-bit fields can express up to 288 and 32, more than the usable symbols and more
        // than `lengths` below has room for.
        if (litlen_count > LITLEN_SYMBOLS || distance_count > DISTANCE_SYMBOLS)
            return false;

        std::array<std::uint8_t, CODE_LENGTH_SYMBOLS> code_lengths{};
        for (int i = 0; i < code_length_count; ++i) {
            if (!in_.refill())
                return false;
            // Lengths not sent stay 0, meaning unused.
            code_lengths[CODE_LENGTH_ORDER[static_cast<std::size_t>(i)]] = static_cast<std::uint8_t>(in_.take(3));
        }
        if (!build_table(code_length_table_, code_lengths.data(), CODE_LENGTH_SYMBOLS, CODE_LENGTH_TABLE_BITS, false,
                         CODE_LENGTH_MEANINGS.data()))
            return false;

        // Repeats may run from the literal/length lengths on into the distance ones.
        std::array<std::uint8_t, LITLEN_SYMBOLS + DISTANCE_SYMBOLS> lengths{};
        const int total = litlen_count + distance_count;
        int have = 0;
        while (have < total) {
            if (!in_.refill())
                return false;
            const Entry e = decode(code_length_table_, in_);
            if (kind_of(e) != SYMBOL)
                return false;
            const std::uint32_t symbol = value_of(e);
            // Symbols 0 to 15 are code lengths themselves; 16 repeats the previous length, while
            // 17 and 18 write runs of 3-10 and 11-138 zeros.
            if (symbol < 16) {
                lengths[static_cast<std::size_t>(have++)] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            int copies = 0;
            if (symbol == 16) {
                if (have == 0)
                    return false;
                repeated = lengths[static_cast<std::size_t>(have - 1)];
                copies = 3 + static_cast<int>(in_.take(2));
            } else if (symbol == 17) {
                copies = 3 + static_cast<int>(in_.take(3));
            } else {
                copies = 11 + static_cast<int>(in_.take(7));
            }
            // A run must end within the announced total, which also keeps the writes inside
            // `lengths`.
            if (copies > total - have)
                return false;
            for (; copies > 0; --copies)
                lengths[static_cast<std::size_t>(have++)] = repeated;
        }
        // Without an end-of-block code the block could not be ended.
        if (lengths[END_OF_BLOCK] == 0)
            return false;
        // Either code may be a single one-bit code, and the distance code may be empty, as in a
        // block of literals alone; a match there hits an INVALID entry and fails.
        return build_table(litlen_, lengths.data(), litlen_count, LITLEN_TABLE_BITS, true, LITLEN_MEANINGS.data()) &&
               build_table(distance_, lengths.data() + litlen_count, distance_count, DISTANCE_TABLE_BITS, true,
                           DISTANCE_MEANINGS.data());
    }

    // One refill covers a whole match: 15 + 5 code and extra bits for its
    // length, 15 + 13 for its distance. The reader and the count work on
    // local copies: token stores could otherwise alias them and keep them
    // out of registers.
    bool read_codes(const HuffmanTable& litlen, const HuffmanTable& distance)
    {
        BitReader in = in_;
        std::size_t produced = produced_;
        const bool ended = read_codes(litlen, distance, in, produced);
        in_ = in;
        produced_ = produced;
        return ended;
    }

    bool read_codes(const HuffmanTable& litlen, const HuffmanTable& distance, BitReader& in, std::size_t& produced)
    {
        std::vector<DeflateToken>& tokens = out_.tokens;
        const std::size_t history_size = history_size_;
        for (;;) {
            // An overrun is noticed one round late: tokens decoded from padding zeros may already
            // be stored, and are discarded when the failure reaches read_deflate_tokens.
            if (!in.refill())
                return false;
            Entry e = decode(litlen, in);
            const Kind kind = kind_of(e);
            if (kind == SYMBOL) {
                tokens.push_back(DeflateToken::byte(static_cast<std::uint8_t>(value_of(e))));
                ++produced;
                continue;
            }
            // The end code itself may have used bits past the input; the next block's refill or
            // the closing check in read() catches that.
            if (kind == BLOCK_END)
                return true;
            if (kind != BASE)
                return false;
            const std::uint32_t length = value_of(e) + in.take(extra_of(e));
            e = decode(distance, in);
            if (kind_of(e) != BASE)
                return false;
            const std::size_t back = value_of(e) + in.take(extra_of(e));
            // Compared in two steps so that neither side can wrap. With 100 bytes produced and 50
            // of history, a distance of 150 is accepted and 151 refused.
            if (back > produced && back - produced > history_size)
                return false;
            tokens.push_back(DeflateToken::match(static_cast<int>(length), static_cast<int>(back)));
            produced += length;
        }
    }

    BitReader in_;
    // How many bytes before this stream's own output a match may reach into.
    std::size_t history_size_;
    DeflateTokens& out_;
    // Bytes the tokens so far stand for, summed over the blocks because a match may reach back
    // into earlier ones.
    std::size_t produced_ = 0;
    HuffmanTable code_length_table_;
    HuffmanTable litlen_;
    HuffmanTable distance_;
};

}  // namespace

bool read_deflate_tokens(std::span<const std::uint8_t> deflated, std::size_t history_size, DeflateTokens& out)
{
    // TokenReader only appends, and block starts are taken from the token count, so both lists
    // must begin empty.
    out.tokens.clear();
    out.block_starts.clear();
    if (TokenReader(deflated, history_size, out).read())
        return true;
    // The caller gets no partial result: tokens decoded before the failure are removed.
    out.tokens.clear();
    out.block_starts.clear();
    return false;
}

}  // namespace zelvor
