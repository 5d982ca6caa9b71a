/*
 * Checks the block writer from outside, with zlib as the judge. Each maker function builds a token
 * stream together with the block types expected for it; replay turns the tokens into bytes,
 * write_deflate_blocks encodes them, and inflate_raw gives back the bytes and the type of each
 * block. A second group feeds token lists with one defect and expects an exception and an
 * untouched buffer. The last test holds the code length routine to an exhaustive search for the
 * least cost.
 */
#include "deflate/deflate_block_writer.h"
#include "deflate/deflate_code_lengths.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

namespace zelvor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These equal the two type bits of a Deflate block header, so expected types compare directly with
// what type_at reads from the stream.
constexpr int STORED = 0, FIXED = 1, DYNAMIC = 2;

// The bytes `tokens` stand for.
Bytes replay(const std::vector<DeflateToken>& tokens)
{
    Bytes out;
    for (const DeflateToken& token : tokens) {
        if (token.is_literal()) {
            out.push_back(token.literal);
            continue;
        }
        // Fixed before the copy starts, while out grows during it, so a match longer than its
        // distance reads its own output: distance 1 and length 258 repeat the last byte 258 times.
        // Nothing is checked here; the tokens must not reach before the start of out.
        const std::size_t from = out.size() - token.distance;
        for (std::size_t i = 0; i < token.length; ++i)
            out.push_back(out[from + i]);
    }
    return out;
}

// Greedy LZ77 over data[from, to) with short hash chains: crude, but it gives
// the symbol mix of a real stream.
void append_greedy_tokens(const Bytes& data, std::size_t from, std::size_t to, std::vector<DeflateToken>& out)
{
    constexpr std::size_t HASH_SIZE = 1 << 15;
    // head keeps the latest position for a hash and previous the one before it, so together they
    // form chains from near to far, ended by -1. Positions are absolute in data, but previous is
    // indexed relative to from.
    std::vector<std::int64_t> head(HASH_SIZE, -1), previous(to - from, -1);
    // Reads three bytes from at, so callers first make sure that a shortest match still fits
    // before to.
    const auto hash = [&](std::size_t at) {
        return ((std::size_t{data[at]} << 10) ^ (std::size_t{data[at + 1]} << 5) ^ data[at + 2]) % HASH_SIZE;
    };
    const auto insert = [&](std::size_t at) {
        if (at + DEFLATE_MIN_MATCH <= to) {
            previous[at - from] = head[hash(at)];
            head[hash(at)] = static_cast<std::int64_t>(at);
        }
    };
    for (std::size_t at = from; at < to;) {
        std::size_t best_length = 0, best_distance = 0;
        if (at + DEFLATE_MIN_MATCH <= to) {
            std::int64_t candidate = head[hash(at)];
            // The walk stops after 32 candidates, which bounds the time on repetitive data.
            // Different strings may share a hash, so a candidate is just a hint and its bytes are
            // compared below.
            for (int chain = 0; candidate >= 0 && chain < 32; ++chain, candidate = previous[candidate - from]) {
                const std::size_t distance = at - static_cast<std::size_t>(candidate);
                // Older candidates in the chain lie farther back still, so none of them can be in
                // the window either.
                if (distance > static_cast<std::size_t>(DEFLATE_WINDOW))
                    break;
                // Capped by the end of the range as well, so a match cannot stand for bytes past
                // to. The comparison may run beyond at, which finds overlapping matches.
                const std::size_t longest = std::min<std::size_t>(DEFLATE_MAX_MATCH, to - at);
                std::size_t length = 0;
                while (length < longest && data[candidate + length] == data[at + length])
                    ++length;
                // Strictly longer, so among matches of equal length the nearest one wins.
                if (length > best_length) {
                    best_length = length;
                    best_distance = distance;
                }
            }
        }
        // A hash collision can leave a best length of 1 or 2, which Deflate cannot express; such a
        // position goes out as a literal.
        if (best_length >= static_cast<std::size_t>(DEFLATE_MIN_MATCH)) {
            out.push_back(DeflateToken::match(static_cast<int>(best_length), static_cast<int>(best_distance)));
            // Positions inside the match enter the chains too, so later matches may start in the
            // middle of this one.
            for (std::size_t i = 0; i < best_length; ++i)
                insert(at + i);
            at += best_length;
        } else {
            out.push_back(DeflateToken::byte(data[at]));
            insert(at);
            ++at;
        }
    }
}

// Text like a run of label data: fixed captions with varying numbers.
Bytes label_text(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text;
    char line[256];
    while (text.size() < size) {
        std::snprintf(line, sizeof line,
                      "SSCC (00) 35901234%09u7\nGTIN (02) 0590123%06u\nPartia (10) L%05u\nData (15) 26%02u%02u\n"
                      "Ilość (37) %u\nNadawca: Zakład nr %u, rampa %u\n\n",
                      static_cast<unsigned>(random() % 1000000000u), static_cast<unsigned>(random() % 1000000u),
                      static_cast<unsigned>(random() % 100000u), static_cast<unsigned>(1 + random() % 12),
                      static_cast<unsigned>(1 + random() % 28), static_cast<unsigned>(random() % 2000u),
                      static_cast<unsigned>(random() % 40u), static_cast<unsigned>(random() % 12u));
        text += line;
    }
    // The loop stops at or past size, so the last line is cut to give exactly size bytes. The cut
    // may fall inside a two-byte letter, which does not matter to a byte stream.
    text.resize(size);
    return Bytes(text.begin(), text.end());
}

void append_literals(const Bytes& bytes, std::vector<DeflateToken>& out)
{
    for (const std::uint8_t byte : bytes)
        out.push_back(DeflateToken::byte(byte));
}

// The low eight bits of each draw. Such bytes have a nearly flat distribution, so Huffman codes
// save nothing on them.
Bytes random_bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    return bytes;
}

// What raw inflate makes of a stream, with the type of each block it read.
struct Inflated {
    int status = Z_OK;
    std::size_t input_left = 0;
    Bytes bytes;
    std::vector<int> block_types;
};

// Decodes block by block. A failure is left in status for the caller to judge, and bytes holds as
// much as came out before it.
Inflated inflate_raw(std::span<const std::uint8_t> stream, std::size_t expected_size)
{
    Inflated result;
    // With this spare byte a stream that decodes to too much shows up as a longer result instead
    // of stopping exactly at the expected size.
    result.bytes.resize(expected_size + 1);  // room for one byte too many
    z_stream inflater{};
    // Negative window bits select raw Deflate, without zlib header or checksum, with a window of
    // 32 KB.
    EXPECT_EQ(inflateInit2(&inflater, -15), Z_OK);
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = result.bytes.data();
    inflater.avail_out = static_cast<uInt>(result.bytes.size());
    // Reads the type of the block whose header starts at the given bit, skipping the final-block
    // flag before it. A header at bit 6 of a byte has its type in bit 7 and in bit 0 of the next
    // byte, hence the pair. Past the end the answer is -1, which matches no type.
    const auto type_at = [&](std::size_t bit) {
        const std::size_t byte = bit / 8;
        if (byte >= stream.size())
            return -1;
        const unsigned pair = stream[byte] | (byte + 1 < stream.size() ? stream[byte + 1] << 8 : 0u);
        return static_cast<int>((pair >> (bit % 8 + 1)) & 3);
    };
    // Raw inflate runs through the first block before it stops for Z_BLOCK, so that block's type
    // has to be read up front.
    result.block_types.push_back(type_at(0));
    for (;;) {
        result.status = inflate(&inflater, Z_BLOCK);
        if (result.status != Z_OK)
            break;
        // After a stop, data_type carries flags: 128 for the end of a block, 64 for the last
        // block, and in the low three bits how many bits of the last byte taken are still unused.
        // With total_in 10 and 3 unused bits the next header starts at bit 77.
        if ((inflater.data_type & 128) != 0) {  // stopped after a block
            if ((inflater.data_type & 64) == 0)  // not the last: the next block's header follows
                result.block_types.push_back(type_at(8 * inflater.total_in - (inflater.data_type & 7)));
        } else if (inflater.avail_in == 0 || inflater.avail_out == 0) {
            break;
        }
    }
    result.input_left = inflater.avail_in;
    // total_out is what was really produced, so a short result differs in size and cannot pass
    // through zero bytes left in the buffer.
    result.bytes.resize(inflater.total_out);
    inflateEnd(&inflater);
    return result;
}

struct StreamCase {
    DeflateTokens tokens;
    std::vector<int> block_types;  // as written; a stored block over 65535 bytes counts once per piece
};

// Tokens with every match length 3..258 and, for every distance code, its
// shortest and longest distance (1 and 32768 among them).
StreamCase every_length_and_distance()
{
    StreamCase c;
    std::vector<DeflateToken>& tokens = c.tokens.tokens;
    // 37 is odd, so its multiples modulo 256 run through all byte values once: 0, 37, 74 and so
    // on. That puts 256 different literals in the block and gives the matches something to refer
    // to.
    for (int value = 0; value < 256; ++value)
        tokens.push_back(DeflateToken::byte(static_cast<std::uint8_t>((value * 37) % 256)));
    const std::vector<int> distances = {1,    2,    3,    4,    5,    6,    7,    8,     9,     12,    13,    16,
                                        17,   24,   25,   32,   33,   48,   49,   64,    65,    96,    97,    128,
                                        129,  192,  193,  256,  257,  384,  385,  512,   513,   768,   769,   1024,
                                        1025, 1536, 1537, 2048, 2049, 3072, 3073, 4096,  4097,  6144,  6145,  8192,
                                        8193, 12288, 12289, 16384, 16385, 24576, 24577, 32768};
    // Counts the bytes the tokens stand for so far, which is the farthest a match may reach.
    std::size_t position = 256;
    for (int length = DEFLATE_MIN_MATCH; length <= DEFLATE_MAX_MATCH; ++length) {
        // Early matches are held to what exists already. Length 55 picks entry 55, 32768, but only
        // 1738 bytes precede it, so the distance becomes 1738.
        const int distance = std::min<int>(static_cast<int>(position), distances[length % distances.size()]);
        tokens.push_back(DeflateToken::match(length, distance));
        position += length;
    }
    // By now 33664 bytes precede, so even 32768 needs no cap, and this pass uses each listed
    // distance as it stands. The factor 41 spreads the lengths: 3, 44, 85 and so on, at most 258.
    for (std::size_t i = 0; i < distances.size(); ++i)
        tokens.push_back(DeflateToken::match(DEFLATE_MIN_MATCH + static_cast<int>(i * 41 % 256), distances[i]));
    c.tokens.block_starts = {0};
    c.block_types = {DYNAMIC};
    return c;
}

StreamCase label_text_in_blocks()
{
    StreamCase c;
    const Bytes text = label_text(400000, 1);
    append_greedy_tokens(text, 0, text.size(), c.tokens.tokens);
    // The blocks are cut by token count, not by bytes, and the last may be shorter. The matches
    // were found over the whole text, so they can refer back across these cuts.
    for (std::size_t start = 0; start < c.tokens.tokens.size(); start += 8000) {
        c.tokens.block_starts.push_back(start);
        c.block_types.push_back(DYNAMIC);
    }
    EXPECT_GE(c.block_types.size(), 3u);
    return c;
}

// Random bytes between two stretches of text: stored is the smallest for
// them, from a position inside a byte and in two pieces.
StreamCase random_bytes_between_text()
{
    StreamCase c;
    const Bytes text = label_text(30000, 2);
    append_greedy_tokens(text, 0, text.size(), c.tokens.tokens);
    // The starts are token indexes taken between the appends, so the order of these lines sets the
    // blocks: text, 70000 literals, text.
    c.tokens.block_starts.push_back(0);
    c.tokens.block_starts.push_back(c.tokens.tokens.size());
    append_literals(random_bytes(70000, 3), c.tokens.tokens);
    c.tokens.block_starts.push_back(c.tokens.tokens.size());
    // The search starts afresh at the text's first byte, so these matches stay within the second
    // copy and do not reach into the random bytes.
    append_greedy_tokens(text, 0, text.size(), c.tokens.tokens);
    // A stored block holds at most 65535 bytes, so the 70000 random ones need pieces of 65535 and
    // 4465 and STORED appears twice for one token block.
    c.block_types = {DYNAMIC, STORED, STORED, DYNAMIC};
    return c;
}

// A few letters, skewed, and no match: the block still needs a distance code.
StreamCase literals_only()
{
    StreamCase c;
    std::mt19937 random(4);
    for (int i = 0; i < 3000; ++i) {
        // Draws below 60 give 'a', the other 40 are spread over 'b' to 'h'. The skew is what makes
        // codes built for this block pay for their header.
        const unsigned draw = random() % 100;
        c.tokens.tokens.push_back(DeflateToken::byte(static_cast<std::uint8_t>(draw < 60 ? 'a' : 'b' + draw % 7)));
    }
    c.tokens.block_starts = {0};
    c.block_types = {DYNAMIC};
    return c;
}

// One literal alone, then blocks whose symbols are one literal, or one match
// with one distance, beside the end of block.
StreamCase single_symbols()
{
    StreamCase c;
    c.tokens.tokens.push_back(DeflateToken::byte('q'));
    // These are the starts of the second and third blocks, 1 and 5001; the 0 for the first is put
    // in front of them at the end.
    c.tokens.block_starts.push_back(c.tokens.tokens.size());
    c.tokens.tokens.insert(c.tokens.tokens.end(), 5000, DeflateToken::byte('x'));
    c.tokens.block_starts.push_back(c.tokens.tokens.size());
    // Distance 1 after a run of 'x' continues that run, so these 2000 tokens stand for 516000 more
    // bytes.
    c.tokens.tokens.insert(c.tokens.tokens.end(), 2000, DeflateToken::match(DEFLATE_MAX_MATCH, 1));
    c.tokens.block_starts.insert(c.tokens.block_starts.begin(), 0);
    // The lone 'q' takes 18 bits with fixed codes: 3 of header, 8 for the letter and 7 for the end
    // of block. A dynamic header alone would be longer.
    c.block_types = {FIXED, DYNAMIC, DYNAMIC};
    return c;
}

// Fibonacci frequencies over 25 literals: without a limit the rarest would
// get codes of 24 bits.
StreamCase fibonacci_frequencies()
{
    StreamCase c;
    // a is the count for the current letter and b the next one: 1, 1, 2, 3, 5 up to 75025 for 'Y',
    // 196417 tokens in all.
    std::uint32_t a = 1, b = 1;
    for (int symbol = 0; symbol < 25; ++symbol) {
        c.tokens.tokens.insert(c.tokens.tokens.end(), a, DeflateToken::byte(static_cast<std::uint8_t>('A' + symbol)));
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    // The shuffle mixes the letters but leaves their counts alone, and code lengths and block cost
    // depend on the counts.
    std::shuffle(c.tokens.tokens.begin(), c.tokens.tokens.end(), std::mt19937(5));
    c.tokens.block_starts = {0};
    c.block_types = {DYNAMIC};
    return c;
}

// Short blocks, one of them empty: the fixed codes cost least.
StreamCase short_blocks()
{
    StreamCase c;
    for (const char letter : std::string("abcabc"))
        c.tokens.tokens.push_back(DeflateToken::byte(static_cast<std::uint8_t>(letter)));
    c.tokens.tokens.push_back(DeflateToken::match(6, 6));
    // Equal starts make the middle block empty. The match in the third block copies six bytes from
    // six back, so it reaches across the empty block into the first.
    c.tokens.block_starts = {0, 3, 3};
    c.block_types = {FIXED, FIXED, FIXED};
    return c;
}

// With no tokens and no starts the writer still has to give a final block, since a stream without
// one is not complete. An empty fixed block needs just 10 bits.
StreamCase empty_stream()
{
    return StreamCase{{}, {FIXED}};
}

struct StreamMaker {
    const char* name;
    // A function rather than a finished case, so the large streams are built when their test runs
    // and not when it is registered.
    StreamCase (*make)();
};

// GoogleTest finds this through the argument's namespace and shows the name in place of the raw
// bytes of the struct.
void PrintTo(const StreamMaker& maker, std::ostream* out)
{
    *out << maker.name;
}

class DeflateBlockWriterTest : public testing::TestWithParam<StreamMaker> {};

TEST_P(DeflateBlockWriterTest, InflatesToTheBytesWithTheCheapestBlocks)
{
    const StreamCase c = GetParam().make();
    const Bytes expected = replay(c.tokens.tokens);
    // The writer must append, so the buffer starts with two bytes that have to survive. They are
    // cut off again before inflating.
    const Bytes before = {0x5A, 0xA5};
    Bytes out = before;
    write_deflate_blocks(c.tokens, expected, out);

    // Must stop the test on failure, because subspan below needs at least that many bytes.
    ASSERT_GT(out.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), out.begin())) << "what was in the buffer is kept";
    const Inflated inflated = inflate_raw(std::span(out).subspan(before.size()), expected.size());
    ASSERT_EQ(inflated.status, Z_STREAM_END);
    EXPECT_EQ(inflated.input_left, 0u);
    EXPECT_TRUE(inflated.bytes == expected);
    EXPECT_EQ(inflated.block_types, c.block_types);
}

// The names become parts of test names, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Streams, DeflateBlockWriterTest,
                         testing::Values(StreamMaker{"every_length_and_distance", every_length_and_distance},
                                         StreamMaker{"label_text_in_blocks", label_text_in_blocks},
                                         StreamMaker{"random_bytes_between_text", random_bytes_between_text},
                                         StreamMaker{"literals_only", literals_only},
                                         StreamMaker{"single_symbols", single_symbols},
                                         StreamMaker{"fibonacci_frequencies", fibonacci_frequencies},
                                         StreamMaker{"short_blocks", short_blocks},
                                         StreamMaker{"empty_stream", empty_stream}),
                         [](const testing::TestParamInfo<StreamMaker>& info) { return std::string(info.param.name); });

TEST(DeflateBlockWriter, RejectsTokensThatDoNotFitAndLeavesTheBufferAlone)
{
    const auto literals = [](int count) { return std::vector<DeflateToken>(count, DeflateToken::byte('z')); };
    // Takes the list by value, so the match is added to a copy.
    const auto with = [](std::vector<DeflateToken> tokens, DeflateToken last) {
        tokens.push_back(last);
        return tokens;
    };
    struct RejectCase {
        const char* name;
        DeflateTokens tokens;
        int size_change;  // of the bytes beside the tokens
    };
    // Each case breaks one rule and keeps the others. The match before the stream goes back 5
    // after 4 literals; the one past the window follows 40000 literals, so that its distance still
    // lies inside the data. The starts may be left out only when there are no tokens.
    const std::vector<RejectCase> cases = {
        {"no_block_starts", {literals(4), {}}, 0},
        {"first_block_not_at_zero", {literals(4), {1}}, 0},
        {"block_starts_backwards", {literals(4), {0, 3, 2}}, 0},
        {"block_start_past_the_end", {literals(4), {0, 5}}, 0},
        {"match_before_the_stream", {with(literals(4), DeflateToken::match(3, 5)), {0}}, 0},
        {"match_past_the_window", {with(literals(40000), DeflateToken::match(3, DEFLATE_WINDOW + 1)), {0}}, 0},
        {"match_too_short", {with(literals(4), DeflateToken::match(2, 1)), {0}}, 0},
        {"match_too_long", {with(literals(4), DeflateToken::match(DEFLATE_MAX_MATCH + 1, 1)), {0}}, 0},
        {"bytes_too_few", {literals(4), {0, 2}}, -1},
        {"bytes_too_many", {literals(4), {0, 2}}, 1},
        {"bytes_without_tokens", {}, 1},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t size = 0;
        for (const DeflateToken& token : c.tokens.tokens)
            size += token.size();
        // All literals are 'z' and matches copy them, so the content agrees with the tokens and
        // nothing but the named defect can cause the refusal. A change of -1 wraps in the unsigned
        // sum and still gives one byte less.
        const Bytes uncompressed(size + c.size_change, 'z');
        Bytes out = {1, 2, 3};
        EXPECT_THROW(write_deflate_blocks(c.tokens, uncompressed, out), std::invalid_argument);
        // The exception alone is not enough: a writer that appended some blocks before it noticed
        // the defect would fail here.
        EXPECT_EQ(out, (Bytes{1, 2, 3}));
    }
}

// The least cost sum(f * length) of a prefix code for `frequencies` with no
// length above `max_bits`, by trying every length assignment that gives the
// more frequent symbols lengths no longer than the rarer ones.
std::uint64_t least_cost(std::vector<std::uint32_t> frequencies, int max_bits)
{
    std::erase(frequencies, 0u);
    // Sorting through reverse iterators puts the most frequent first, so the search can go on with
    // lengths that do not shrink.
    std::sort(frequencies.rbegin(), frequencies.rend());
    // Code space is counted in units of the longest code: a code of some length takes capacity >>
    // length of them. For frequencies 3, 2, 1 and at most 2 bits, lengths 1, 2, 2 take 2 + 1 + 1
    // of 4 units and cost 9.
    const std::uint64_t capacity = std::uint64_t{1} << max_bits;
    std::uint64_t best = UINT64_MAX;
    // Held in a std::function because the lambda has to call itself by name.
    const std::function<void(std::size_t, int, std::uint64_t, std::uint64_t)> next =
        [&](std::size_t i, int shortest, std::uint64_t used, std::uint64_t cost) {
            if (i == frequencies.size()) {
                best = std::min(best, cost);
                return;
            }
            for (int length = shortest; length <= max_bits; ++length) {
                // This wraps to a huge number when the code does not fit, so the fit itself is
                // tested as well. The second test gives up early unless each remaining symbol can
                // still have one unit.
                const std::uint64_t room = capacity - used - (capacity >> length);
                if (used + (capacity >> length) <= capacity && room >= frequencies.size() - i - 1)
                    next(i + 1, length, used + (capacity >> length), cost + std::uint64_t{frequencies[i]} * length);
            }
        };
    // Starting at length 1 means a lone symbol costs one bit per use. Without symbols the first
    // call ends at once with cost 0.
    next(0, 1, 0, 0);
    return best;
}

TEST(DeflateCodeLengths, GivesCompleteCodesOfLeastCostWithinTheLimit)
{
    std::vector<std::uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 40)
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    std::vector<std::uint32_t> powers;
    for (int i = 0; i < 20; ++i)
        powers.push_back(std::uint32_t{1} << i);
    struct LengthsCase {
        const char* name;
        std::vector<std::uint32_t> frequencies;
        int max_bits;
    };
    // With 16 symbols and 4 bits there is no choice but length 4 for all, however uneven the
    // frequencies. Ten Fibonacci counts would reach 9 bits without the limit of 5.
    const std::vector<LengthsCase> cases = {
        {"uniform", std::vector<std::uint32_t>(8, 5), 3},
        {"fibonacci_limit_binds", std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 10), 5},
        {"unused_between", {0, 7, 0, 0, 3, 1, 0, 9, 2, 0}, 4},
        {"limit_just_fits", {1, 1000, 3, 1, 50, 2, 7, 1, 400, 9, 1, 1, 30, 2, 5, 1}, 4},
        {"powers_of_two", powers, 6},
        {"two_symbols", {0, 5, 0, 100}, 15},
        {"one_symbol", {0, 0, 42}, 15},
        {"no_symbols", {0, 0, 0}, 15},
        {"fibonacci_at_fifteen_bits", fibonacci, 15},
    };
    for (const LengthsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is above any limit used here and not zero, so an entry the routine fails to write is
        // caught for used and unused symbols alike.
        std::vector<std::uint8_t> lengths(c.frequencies.size(), 99);
        limited_code_lengths(c.frequencies, c.max_bits, lengths);
        const auto used = std::count_if(c.frequencies.begin(), c.frequencies.end(), [](auto f) { return f != 0; });
        std::uint64_t kraft = 0, cost = 0;  // kraft in units of 2^-max_bits
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            EXPECT_EQ(lengths[i] == 0, c.frequencies[i] == 0) << "symbol " << i;
            EXPECT_LE(lengths[i], c.max_bits) << "symbol " << i;
            // A length above the limit has been reported already; here it would make the shift
            // count negative, which is undefined.
            if (lengths[i] != 0 && lengths[i] <= c.max_bits)
                kraft += std::uint64_t{1} << (c.max_bits - lengths[i]);
            cost += std::uint64_t{c.frequencies[i]} * lengths[i];
        }
        // A lone symbol gets one bit and leaves half the code space empty, so its sum is half of
        // the full one. With no symbols there is no sum to check.
        if (used == 1) {
            EXPECT_EQ(kraft, std::uint64_t{1} << (c.max_bits - 1));
        } else if (used > 1) {
            EXPECT_EQ(kraft, std::uint64_t{1} << c.max_bits) << "complete code";
        }
        // The search grows exponentially with the number of symbols, so it stops at 20. For the 40
        // Fibonacci counts, which would need 39 bits without a limit, the test asks that the
        // longest code uses all 15.
        if (used <= 20) {
            EXPECT_EQ(cost, least_cost(c.frequencies, c.max_bits));
        } else {
            EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), c.max_bits);
        }
    }
}

}  // namespace
}  // namespace zelvor
