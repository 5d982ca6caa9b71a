// Deflate streams read back into tokens: streams of zlib and libdeflate at
// several settings replay to their data, a preset history is honoured to the
// byte, and broken or hand-made streams are held to what zlib's inflate accepts.

#include "deflate/deflate_token_reader.h"

#include <gtest/gtest.h>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace zelvor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Text like a page's drawing operators, random bytes, runs, short periods
// (overlapping matches) and altered copies of stretches up to 40 KB back.
Bytes mixed_data(std::size_t size, unsigned seed)
{
    // Each pass of the loop appends one stretch of a randomly chosen kind, so a stream built from
    // this mixes literals, short and long matches, and parts that do not compress.
    std::mt19937 rng(seed);
    // Captures the generator by reference, so its draws advance the same sequence as the others.
    const auto below = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    Bytes data;
    while (data.size() < size) {
        switch (rng() % 5) {
        case 0:
            for (int line = 0; line < 40; ++line) {
                char text[64];
                const int n = std::snprintf(text, sizeof text, "%u %u m %u %u l S\n", below(1600), below(2300),
                                            below(1600), below(2300));
                data.insert(data.end(), text, text + n);
            }
            break;
        case 1:
            for (unsigned n = 300 + rng() % 1700; n > 0; --n)
                data.push_back(static_cast<std::uint8_t>(rng()));
            break;
        case 2:
            data.insert(data.end(), 50 + rng() % 3000, static_cast<std::uint8_t>(rng()));
            break;
        case 3: {
            // Periods of 2 to 7 bytes, repeated for 100 to 2099 bytes, so matches are far longer
            // than their distance and overlap themselves. The index counts down, which reverses
            // the unit but keeps the period.
            const std::size_t period = 2 + rng() % 6;
            Bytes unit(period);
            for (std::uint8_t& b : unit)
                b = static_cast<std::uint8_t>(rng());
            for (unsigned n = 100 + rng() % 2000; n > 0; --n)
                data.push_back(unit[n % period]);
            break;
        }
        default: {
            // Nothing to copy yet; the outer loop simply draws another kind.
            if (data.empty())
                break;
            // Up to 40000 back is farther than Deflate's 32768, so some copies lie outside the
            // window and cannot be matched there.
            const std::size_t back = 1 + rng() % std::min<std::size_t>(data.size(), 40000);
            const std::size_t from = data.size() - back;
            // Not more than back, so the copy ends at or before the place where the data ended
            // when it began.
            const std::size_t n = std::min<std::size_t>(back, 200 + rng() % 4000);
            // About one byte in 50 is replaced, which breaks the copy into several matches with
            // literals between them.
            for (std::size_t i = 0; i < n; ++i)
                data.push_back(rng() % 50 == 0 ? static_cast<std::uint8_t>(rng()) : data[from + i]);
        }
        }
    }
    // The last stretch usually runs past the requested size, so the surplus is cut.
    data.resize(size);
    return data;
}

enum class Library { ZLIB, LIBDEFLATE };

// strategy and flush_midway reach zlib alone; for libdeflate the level is the one setting that is
// used.
struct Compression {
    const char* name;
    Library library;
    int level;
    int strategy = Z_DEFAULT_STRATEGY;
    bool flush_midway = false;  // a full flush ends a block and adds an empty stored one
};

// Compresses in one or two calls into a buffer large enough for everything, so there is no output
// loop. A dictionary sets what earlier bytes matches may refer to; it is not part of the output.
Bytes zlib_raw(const Bytes& data, int level, int strategy, bool flush_midway, const Bytes& dictionary = {})
{
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    if (!dictionary.empty()) {
        // For raw Deflate the dictionary has to be given before the data it is to serve.
        EXPECT_EQ(deflateSetDictionary(&s, dictionary.data(), static_cast<uInt>(dictionary.size())), Z_OK);
    }
    // deflateBound reckons with a single finishing call, so the extra room takes what the flush in
    // the middle adds.
    Bytes out(deflateBound(&s, data.size()) + 1024);
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    // Without a flush this is 0 and the finishing call below gets all the data.
    const std::size_t half = flush_midway ? data.size() / 2 : 0;
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(half);
    if (flush_midway) {
        EXPECT_EQ(deflate(&s, Z_FULL_FLUSH), Z_OK);
    }
    // The first call has moved next_in past the half it consumed, so only the count is set again.
    s.avail_in = static_cast<uInt>(data.size() - half);
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    // The buffer was sized for the worst case; total_out is the real length.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

Bytes compressed(const Compression& c, const Bytes& data)
{
    if (c.library == Library::ZLIB)
        return zlib_raw(data, c.level, c.strategy, c.flush_midway);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(c.level);
    Bytes out(libdeflate_deflate_compress_bound(compressor, data.size()));
    // libdeflate returns 0 when the output does not fit, which would leave out empty and fail the
    // check below.
    out.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    EXPECT_FALSE(out.empty());
    return out;
}

// The bytes the tokens stand for after `history`, or false once a token is
// out of range or reaches before the history.
bool replay(const DeflateTokens& t, const Bytes& history, Bytes& data)
{
    // The history goes in front so that distances can reach into it by plain indexing; it is taken
    // off again at the end. A refused token leaves data as it was.
    Bytes out = history;
    for (const DeflateToken& token : t.tokens) {
        if (token.is_literal()) {
            out.push_back(token.literal);
            continue;
        }
        // Because out begins with the history, comparing the distance with its size covers the
        // reach into history and the reach into output with one test.
        if (token.length < DEFLATE_MIN_MATCH || token.length > DEFLATE_MAX_MATCH || token.distance == 0 ||
            token.distance > DEFLATE_WINDOW || token.distance > out.size())
            return false;
        // The index is taken from the growing end at each step, so the distance stays the same.
        // After "ab", distance 2 and length 5 give "ababa".
        for (int i = 0; i < token.length; ++i)  // byte by byte: a match may overlap its own output
            out.push_back(out[out.size() - token.distance]);
    }
    // Only what follows the history belongs to the stream.
    data.assign(out.begin() + static_cast<std::ptrdiff_t>(history.size()), out.end());
    return true;
}

// zlib's own verdict: whether its raw inflate, after `history`, takes all of
// `stream` as one complete stream, and the bytes it gives.
bool zlib_inflates(const Bytes& stream, const Bytes& history, Bytes& data)
{
    z_stream s{};
    if (inflateInit2(&s, -15) != Z_OK)
        return false;
    // Raw inflate takes its dictionary right after the start, before any input. An empty history
    // is not handed over at all.
    if (!history.empty() && inflateSetDictionary(&s, history.data(), static_cast<uInt>(history.size())) != Z_OK) {
        inflateEnd(&s);
        return false;
    }
    s.next_in = const_cast<Bytef*>(stream.data());
    s.avail_in = static_cast<uInt>(stream.size());
    data.clear();
    std::vector<std::uint8_t> chunk(1 << 16);
    int result = Z_OK;
    // Z_OK means inflate made progress and can be called again. On a cut stream a call without
    // progress ends the loop with Z_BUF_ERROR, on a broken one it is Z_DATA_ERROR, and neither
    // counts as whole.
    while (result == Z_OK) {
        s.next_out = chunk.data();
        s.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&s, Z_NO_FLUSH);
        // avail_out is what was left free in the chunk, so this appends just the bytes written by
        // this call. Earlier output need not stay in place, as inflate keeps its own window.
        data.insert(data.end(), chunk.begin(), chunk.end() - s.avail_out);
    }
    // Input left after the final block makes the answer false, so trailing bytes count as an error
    // here.
    const bool whole = result == Z_STREAM_END && s.avail_in == 0;
    inflateEnd(&s);
    return whole;
}

// Equal starts pass, and so does a start at the very end of the tokens, because a block may be
// empty.
void expect_sound_blocks(const DeflateTokens& t)
{
    ASSERT_FALSE(t.block_starts.empty());
    EXPECT_EQ(t.block_starts.front(), 0u);
    EXPECT_TRUE(std::is_sorted(t.block_starts.begin(), t.block_starts.end()));
    EXPECT_LE(t.block_starts.back(), t.tokens.size());
}

class DeflateTokenReaderTest : public testing::TestWithParam<Compression> {};

TEST_P(DeflateTokenReaderTest, TokensReplayToTheData)
{
    const Compression& c = GetParam();
    const Bytes data = mixed_data(300000, 1);
    const Bytes stream = compressed(c, data);
    DeflateTokens t;
    ASSERT_TRUE(read_deflate_tokens(stream, 0, t));
    expect_sound_blocks(t);
    // Summing the sizes first tells a wrong amount of data apart from wrong content, which the
    // replay below would show.
    std::size_t total = 0;
    for (const DeflateToken& token : t.tokens)
        total += token.size();
    EXPECT_EQ(total, data.size());
    Bytes replayed;
    ASSERT_TRUE(replay(t, {}, replayed));
    EXPECT_TRUE(replayed == data);

    if (c.flush_midway) {
        // The flush makes at least three blocks: the first half, the empty stored one and the
        // rest. The empty one holds no tokens, so its start equals that of the block after it.
        EXPECT_GE(t.block_starts.size(), 3u);
        EXPECT_NE(std::adjacent_find(t.block_starts.begin(), t.block_starts.end()), t.block_starts.end())
            << "the flush's empty stored block has a start of its own";
    }
    if (c.library == Library::ZLIB && c.level == 0) {
        // Level 0 stores the data without matches, and a stored block holds at most 65535 bytes.
        // For 300000 bytes that means at least 5 blocks.
        EXPECT_GE(t.block_starts.size(), data.size() / 65535 + 1);
        EXPECT_TRUE(std::all_of(t.tokens.begin(), t.tokens.end(), [](const DeflateToken& k) { return k.is_literal(); }));
    }
}

// Every prefix of a stream is refused; a stream with flipped bits is taken
// exactly when zlib takes it, and then replays to the bytes zlib gives.
TEST_P(DeflateTokenReaderTest, BrokenStreamsAreJudgedAsZlibJudgesThem)
{
    const Bytes stream = compressed(GetParam(), mixed_data(6000, 2));
    DeflateTokens t;
    ASSERT_TRUE(read_deflate_tokens(stream, 0, t));
    // The full stream is left out of the loop. A prefix ends inside a block or before the final
    // one, so it lacks the last end of block.
    for (std::size_t size = 0; size < stream.size(); ++size)
        ASSERT_FALSE(read_deflate_tokens(std::span(stream.data(), size), 0, t)) << "prefix of " << size;
    // t was filled by the accepted read above, so this shows that a refused read leaves no old or
    // partial tokens behind.
    EXPECT_TRUE(t.tokens.empty() && t.block_starts.empty());

    std::mt19937 rng(3);
    int parsed = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        Bytes flipped = stream;
        // One to three flips at random places. Two may hit the same bit and cancel out; the stream
        // is then intact and both sides have to accept it.
        for (unsigned flips = 1 + rng() % 3; flips > 0; --flips)
            flipped[rng() % flipped.size()] ^= static_cast<std::uint8_t>(1u << rng() % 8);
        Bytes inflated;
        const bool taken = read_deflate_tokens(flipped, 0, t);
        // Damaged streams can still be valid Deflate with different content, so zlib's answer is
        // the measure and not a fixed refusal.
        ASSERT_EQ(taken, zlib_inflates(flipped, {}, inflated)) << "trial " << trial;
        if (!taken)
            continue;
        ++parsed;
        expect_sound_blocks(t);
        Bytes replayed;
        ASSERT_TRUE(replay(t, {}, replayed)) << "trial " << trial;
        EXPECT_TRUE(replayed == inflated) << "trial " << trial;
    }
    // How many damaged streams were still readable goes into the test report. It is recorded but
    // not asserted.
    RecordProperty("flipped_streams_parsed", parsed);
}

// The set covers stored, fixed and dynamic blocks as well as two independent encoders. The names
// have to be usable in test names, so they have underscores and no spaces.
INSTANTIATE_TEST_SUITE_P(
    Compressors, DeflateTokenReaderTest,
    testing::Values(Compression{"zlib_1_flushed", Library::ZLIB, 1, Z_DEFAULT_STRATEGY, true},
                    Compression{"zlib_6_flushed", Library::ZLIB, 6, Z_DEFAULT_STRATEGY, true},
                    Compression{"zlib_9_flushed", Library::ZLIB, 9, Z_DEFAULT_STRATEGY, true},
                    Compression{"zlib_fixed_flushed", Library::ZLIB, 6, Z_FIXED, true},
                    Compression{"zlib_stored", Library::ZLIB, 0},
                    Compression{"libdeflate_1", Library::LIBDEFLATE, 1},
                    Compression{"libdeflate_9", Library::LIBDEFLATE, 9},
                    Compression{"libdeflate_12", Library::LIBDEFLATE, 12}),
    [](const testing::TestParamInfo<Compression>& info) { return std::string(info.param.name); });

// A chunk compressed after a preset history may reach exactly as far back as
// the history goes, and no further.
TEST(DeflateTokenReader, PresetHistoryBoundsTheReferences)
{
    // The data begins with the dictionary from byte 5000 on, so its start has a copy 15000 bytes
    // back that lies wholly before the stream. The tail comes from another seed and gives the
    // stream content of its own.
    const Bytes dictionary = mixed_data(20000, 4);
    Bytes data(dictionary.begin() + 5000, dictionary.end());
    const Bytes tail = mixed_data(10000, 5);
    data.insert(data.end(), tail.begin(), tail.end());
    const Bytes stream = zlib_raw(data, 9, Z_DEFAULT_STRATEGY, false, dictionary);

    DeflateTokens t;
    ASSERT_TRUE(read_deflate_tokens(stream, dictionary.size(), t));
    Bytes replayed;
    ASSERT_TRUE(replay(t, dictionary, replayed));
    EXPECT_TRUE(replayed == data);

    std::size_t produced = 0;
    std::size_t reach = 0;  // how far before the stream's start the farthest match goes
    for (const DeflateToken& token : t.tokens) {
        // A match reaches before the start when its distance exceeds what has been produced. A
        // first token with distance 15000 reaches 15000 back; the same distance after 4000 bytes
        // reaches 11000.
        if (!token.is_literal() && token.distance > produced)
            reach = std::max(reach, token.distance - produced);
        produced += token.size();
    }
    // Without a match into the history the checks below would mean nothing, and reach - 1 would
    // wrap to a huge size.
    ASSERT_GT(reach, 0u);
    // The farthest match needs exactly reach bytes of history, so one byte less must be refused.
    // This catches a bound that is off by one in either direction.
    EXPECT_TRUE(read_deflate_tokens(stream, reach, t));
    EXPECT_FALSE(read_deflate_tokens(stream, reach - 1, t));
    EXPECT_FALSE(read_deflate_tokens(stream, 0, t));
}

// Hand-made streams: each refused one differs from an accepted one in the
// one thing it breaks; zlib's inflate gives the same verdicts.

class BitWriter {
public:
    // Header fields and repeat counts go least significant bit first. put(1, 1) and then put(2, 2)
    // write the bits 1, 0, 1 and give the byte 0x05.
    void put(std::uint32_t value, int bits)
    {
        for (int i = 0; i < bits; ++i)
            put_bit(value >> i & 1);
    }
    // Huffman codes go most significant bit first.
    void put_code(std::uint32_t code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            put_bit(code >> i & 1);
    }
    // Fills the last byte up and returns a copy of the bytes. The filling belongs to no block, and
    // a reader has to accept ones there as well as zeros.
    Bytes finish(bool pad_with_ones = false)
    {
        while (bit_count_ % 8 != 0)
            put_bit(pad_with_ones ? 1 : 0);
        return bytes_;
    }

private:
    void put_bit(std::uint32_t bit)
    {
        // A new byte starts at each eighth bit, and bits fill it from the lowest upwards.
        if (bit_count_ % 8 == 0)
            bytes_.push_back(0);
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | bit << (bit_count_ % 8));
        ++bit_count_;
    }
    Bytes bytes_;
    std::size_t bit_count_ = 0;
};

// A canonical code from its lengths; a symbol of length 0 puts nothing.
struct Code {
    // Codes are given out by length and, within a length, by symbol; the shift after each length
    // opens the next level. Lengths 1 for 'a', 2 for END and 2 for 257 give 0, 10 and 11. The
    // lengths are not checked, so cases can build incomplete and over-subscribed codes.
    explicit Code(std::vector<int> code_lengths) : lengths(std::move(code_lengths)), codes(lengths.size())
    {
        std::uint32_t code = 0;
        for (int len = 1; len <= 15; ++len, code <<= 1)
            for (std::size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == len)
                    codes[s] = code++;
    }
    void put(BitWriter& w, int symbol) const
    {
        w.put_code(codes[static_cast<std::size_t>(symbol)], lengths[static_cast<std::size_t>(symbol)]);
    }
    // Has to stay declared before codes: the constructor moves its argument in here and then sizes
    // codes from this member.
    std::vector<int> lengths;
    std::vector<std::uint32_t> codes;
};

// Builds a table of count lengths from the few symbols named; the others get 0 and so no code.
std::vector<int> lengths_of(int count, std::initializer_list<std::pair<int, int>> symbol_lengths)
{
    std::vector<int> lengths(static_cast<std::size_t>(count), 0);
    for (const auto& [symbol, length] : symbol_lengths)
        lengths[static_cast<std::size_t>(symbol)] = length;
    return lengths;
}

constexpr int END = 256;
constexpr int NO_DISTANCE = -1;
constexpr int UNUSED_CODE = -2;  // a single 1 bit, which a one-code distance table leaves unused

// Both members are symbols of the code tables, not byte counts: 257 is length 3 and distance
// symbol 1 is distance 2. No extra bits are written after them, so streams meant to be accepted
// have to use symbols that need none, such as 257, 285 and distances 0 to 3.
struct Step {
    int symbol;  // literal/length symbol
    int distance = NO_DISTANCE;
};

// Appends the end of block by itself, so steps must not contain it. If END has length 0 nothing is
// written for it, and the block is left without an end.
void put_steps(BitWriter& w, const Code& litlen, const Code& distance, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        litlen.put(w, s.symbol);
        if (s.distance == UNUSED_CODE)
            w.put(1, 1);
        else if (s.distance != NO_DISTANCE)
            distance.put(w, s.distance);
    }
    litlen.put(w, END);
}

// Built once and shared by all fixed blocks. Symbols 286 and 287 may not occur in a stream but
// have codes in this table, and the cases that expect a refusal need to write them.
const Code& fixed_litlen()
{
    static const Code code([] {
        std::vector<int> lengths(288);
        for (int s = 0; s < 288; ++s)
            lengths[static_cast<std::size_t>(s)] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        return lengths;
    }());
    return code;
}

Bytes fixed(const std::vector<Step>& steps, bool last = true, bool pad_with_ones = false)
{
    BitWriter w;
    w.put(last ? 1 : 0, 1);
    w.put(1, 2);
    // All 32 distance symbols get 5 bits, so the invalid ones 30 and 31 can be written too.
    put_steps(w, fixed_litlen(), Code(std::vector<int>(32, 5)), steps);
    return w.finish(pad_with_ones);
}

// The length and its complement are separate arguments so that a case can make them disagree: 3
// goes with 0xfffc, while 0xfffb belongs to 4. Neither is checked against the payload.
Bytes stored(const Bytes& payload, std::uint16_t length, std::uint16_t complement)
{
    // Sized once and copied into: g++ 12 at -O3 warns falsely on a vector grown by insert.
    Bytes out(5 + payload.size());
    // The final-block bit, two zero bits for the stored type, and zeros up to the byte boundary
    // where the length starts.
    out[0] = 0x01;
    out[1] = static_cast<std::uint8_t>(length);
    out[2] = static_cast<std::uint8_t>(length >> 8);
    out[3] = static_cast<std::uint8_t>(complement);
    out[4] = static_cast<std::uint8_t>(complement >> 8);
    std::copy(payload.begin(), payload.end(), out.begin() + 5);
    return out;
}

Bytes appended(Bytes stream, std::uint8_t byte)
{
    stream.push_back(byte);
    return stream;
}

// Describes one final block with its own codes. The defaults make a valid header around the
// tables, so a case names just the part it wants to break.
struct Dynamic {
    std::vector<int> litlen;
    std::vector<int> distance;
    std::vector<Step> steps;
    // Lets the header announce fewer lengths than are written, so that a run of zeros can go past
    // the announced end.
    int distance_count = 0;  // as the header states it; 0 for distance.size()
    // Thirteen codes of 4 bits and six of 5 fill the code space: 26/32 + 6/32 = 1. With 5 bits for
    // all 19 it would be 19/32 and incomplete, with 4 bits 19/16 and over-subscribed; two cases
    // use just that.
    std::vector<int> code_length_lengths = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 4, 4, 4};  // complete
    bool repeat_first = false;  // the first three lengths, zeros, as "repeat the previous one"
};

// The lengths go out one by one, runs of three or more zeros as one repeat.
Bytes dynamic(const Dynamic& d)
{
    constexpr int ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    constexpr int REPEAT_BITS[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
    BitWriter w;
    w.put(1, 1);
    w.put(2, 2);
    // The count goes out less 257 in 5 bits, so litlen must have at least 257 entries. 287 entries
    // become 30, which fits the field but is more than inflate allows.
    w.put(static_cast<std::uint32_t>(d.litlen.size() - 257), 5);
    w.put(static_cast<std::uint32_t>((d.distance_count ? d.distance_count : static_cast<int>(d.distance.size())) - 1),
          5);
    // All 19 code-length lengths are sent, even when the last ones in the order could be left out.
    w.put(19 - 4, 4);
    for (int symbol : ORDER)
        w.put(static_cast<std::uint32_t>(d.code_length_lengths[static_cast<std::size_t>(symbol)]), 3);

    // Both tables form one sequence, so a run may cross from one into the other. With 260
    // literal/length entries and distances 0, 0, 1, the last two zeros of the first and the two of
    // the second go out as one repeat of 4.
    std::vector<int> lengths = d.litlen;
    lengths.insert(lengths.end(), d.distance.begin(), d.distance.end());
    std::vector<std::pair<int, int>> symbols;  // code-length symbol, its repeat bits' value
    std::size_t i = 0;
    // Symbol 16 repeats the length before it, but nothing comes before the first one. Its value 0
    // stands for three repeats, so three entries are skipped.
    if (d.repeat_first) {
        symbols.push_back({16, 0});
        i = 3;
    }
    while (i < lengths.size()) {
        std::size_t run = 1;
        // 138 is the most that symbol 18 can express. The 158 zeros between 'a' and END therefore
        // become two repeats, of 138 and of 20.
        while (i + run < lengths.size() && lengths[i + run] == lengths[i] && run < 138)
            ++run;
        // Symbol 17 covers 3 to 10 zeros and 18 covers 11 to 138, each written less its minimum:
        // the 97 zeros before 'a' are symbol 18 with the value 86. Shorter runs and other lengths
        // go one by one.
        if (lengths[i] == 0 && run >= 3) {
            symbols.push_back(run >= 11 ? std::pair{18, static_cast<int>(run) - 11}
                                        : std::pair{17, static_cast<int>(run) - 3});
            i += run;
        } else {
            symbols.push_back({lengths[i], 0});
            ++i;
        }
    }
    const Code code_lengths(d.code_length_lengths);
    for (const auto& [symbol, repeat] : symbols) {
        code_lengths.put(w, symbol);
        // Plain lengths have 0 repeat bits, so nothing is written after them.
        w.put(static_cast<std::uint32_t>(repeat), REPEAT_BITS[symbol]);
    }
    put_steps(w, Code(d.litlen), Code(d.distance), d.steps);
    return w.finish();
}

// readable is the verdict expected from zlib and from the reader alike. history is a count of
// bytes; the test fills in their content.
struct HandMadeCase {
    const char* name;
    Bytes stream;
    std::size_t history;
    bool readable;
};

TEST(DeflateTokenReader, HandMadeStreamsAreHeldToInflatesRules)
{
    const int a = 'a';
    // The smallest useful table: 'a' is 0, END is 10 and length symbol 257 is 11, which fills the
    // code space.
    const std::vector<int> litlen = lengths_of(258, {{a, 1}, {END, 2}, {257, 2}});
    const std::vector<Step> match = {{a}, {257, 0}};  // "a", then three bytes one back
    // A single distance code of one bit is accepted although it leaves half the space unused, and
    // so is a table without codes as long as no match needs it. Two codes of 2 bits fill the same
    // half and are refused. Cases with a valid twin differ from it in one value, such as 0 or 1
    // byte of history.
    const HandMadeCase cases[] = {
        {"fixed block with a match", fixed(match), 0, true},
        {"match reaching one byte before the stream", fixed({{a}, {257, 1}}), 0, false},
        {"the same match after one byte of history", fixed({{a}, {257, 1}}), 1, true},
        {"length symbol 286", fixed({{a}, {286}}), 0, false},
        {"length symbol 287", fixed({{a}, {287}}), 0, false},
        {"distance symbol 30", fixed({{a}, {257, 30}}), 0, false},
        {"distance symbol 31", fixed({{a}, {257, 31}}), 0, false},
        {"no final block", fixed({{a}}, false), 0, false},
        {"a byte after the final block", appended(fixed({{a}}), 0), 0, false},
        {"ones in the final byte's padding", fixed({{a}}, true, true), 0, true},
        {"empty input", {}, 0, false},
        {"block type 3", {0x07, 0x00}, 0, false},
        {"stored block", stored({1, 2, 3}, 3, 0xfffc), 0, true},
        {"stored length and complement disagree", stored({1, 2, 3}, 3, 0xfffb), 0, false},
        {"stored block longer than the stream", stored({1, 2, 3}, 4, 0xfffb), 0, false},
        {"one-code distance table", dynamic({.litlen = litlen, .distance = {1}, .steps = match}), 0, true},
        {"its unused code", dynamic({.litlen = litlen, .distance = {1}, .steps = {{a}, {257, UNUSED_CODE}}}), 0, false},
        {"empty distance table, literals only", dynamic({.litlen = litlen, .distance = {0}, .steps = {{a}}}), 0, true},
        {"empty distance table used", dynamic({.litlen = litlen, .distance = {0}, .steps = match}), 0, false},
        {"incomplete distance table of two codes", dynamic({.litlen = litlen, .distance = {2, 2}, .steps = match}), 0,
         false},
        // Over-subscribing codes come last in canonical order and go unused, so
        // only the check itself can refuse these two.
        {"over-subscribed distance table",
         dynamic({.litlen = litlen, .distance = {1, 1, 1}, .steps = {{a}, {a}, {257, 1}}}), 0, false},
        {"block of nothing but its end", dynamic({.litlen = lengths_of(257, {{END, 1}}), .distance = {1}, .steps = {}}), 0, true},
        {"incomplete literal/length table",
         dynamic({.litlen = lengths_of(258, {{a, 2}, {END, 2}, {257, 2}}), .distance = {1}, .steps = match}), 0,
         false},
        {"over-subscribed literal/length table",
         dynamic({.litlen = lengths_of(259, {{'z', 1}, {a, 2}, {END, 3}, {257, 3}, {258, 3}}),
                  .distance = {1},
                  .steps = match}),
         0, false},
        {"no end-of-block code", dynamic({.litlen = lengths_of(258, {{a, 1}, {257, 1}}), .distance = {1}, .steps = {}}), 0, false},
        {"largest tables",
         dynamic({.litlen = lengths_of(286, {{a, 1}, {END, 2}, {257, 3}, {285, 3}}), .distance = lengths_of(30, {{0, 1}, {29, 1}}), .steps = {{a}, {285, 0}}}),
         0, true},
        {"287 literal/length lengths",
         dynamic({.litlen = lengths_of(287, {{a, 1}, {END, 2}, {257, 3}, {285, 3}}), .distance = {1}, .steps = match}),
         0, false},
        {"31 distance lengths",
         dynamic({.litlen = litlen, .distance = lengths_of(31, {{0, 1}}), .steps = match}), 0, false},
        {"incomplete code-length code",
         dynamic({.litlen = litlen, .distance = {1}, .steps = match, .code_length_lengths = std::vector<int>(19, 5)}),
         0, false},
        {"over-subscribed code-length code",
         dynamic({.litlen = litlen, .distance = {1}, .steps = match, .code_length_lengths = std::vector<int>(19, 4)}),
         0, false},
        {"repeat with no length before it",
         dynamic({.litlen = litlen, .distance = {1}, .steps = match, .repeat_first = true}), 0, false},
        {"zeros repeated from literal/length lengths into distance ones",
         dynamic({.litlen = lengths_of(260, {{a, 1}, {END, 2}, {257, 2}}),
                  .distance = {0, 0, 1},
                  .steps = {{a}, {a}, {a}, {257, 2}}}),
         0, true},
        {"zeros repeated up to the last length", dynamic({.litlen = litlen, .distance = {1, 0, 0, 0}, .steps = match}),
         0, true},
        {"zeros repeated past the last length",
         dynamic({.litlen = litlen, .distance = {1, 0, 0, 0}, .steps = match, .distance_count = 3}), 0, false},
    };
    for (const HandMadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes matter when a match reaches them. "a" and then three bytes from two back,
        // after the history "h", give "ahah".
        const Bytes history(c.history, 'h');
        Bytes inflated;
        // Checks the table of cases itself: if an expected verdict does not agree with the zlib in
        // use, this fails apart from the reader's own result.
        EXPECT_EQ(zlib_inflates(c.stream, history, inflated), c.readable) << "zlib's verdict";
        DeflateTokens t;
        ASSERT_EQ(read_deflate_tokens(c.stream, c.history, t), c.readable);
        // A refused stream has no tokens to replay, and zlib may have given part of its data
        // before it stopped.
        if (!c.readable)
            continue;
        expect_sound_blocks(t);
        Bytes replayed;
        ASSERT_TRUE(replay(t, history, replayed));
        EXPECT_TRUE(replayed == inflated);
    }
}

}  // namespace
}  // namespace zelvor
