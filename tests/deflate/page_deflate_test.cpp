// The page encoder's view of the deflate code: a page's deflate stream made
// from the static page's matches decodes to the page's code, and rows wrongly
// claimed as shared give no stream at all.

#include "deflate/page_deflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace zelvor {
namespace {

// Builds synthetic pages of 600 rows, compresses the unchanged one with zlib and reads its matches
// back through StaticPageMatches. SplicedPageWriter then gets both pages, those matches and a
// per-row shared flag, and appends a stream that zlib's inflate decodes for comparison. The row
// flags tie the steps together: the same `changed` vector that shapes a page also decides which
// rows may be claimed as shared, except where a test makes a false claim on purpose.
constexpr int HEIGHT = 600;

struct CodedPage {
    std::vector<std::uint8_t> code;
    // Holds one entry more than there are rows: the last is where the final row ends, so row y
    // spans row_starts[y] to row_starts[y + 1].
    std::vector<std::size_t> row_starts;
    PageCode view() const { return PageCode{code, row_starts}; }
};

// Rows of a few kinds that repeat, as page rows do; a changed row has other
// bytes and `growth` more of them.
std::vector<std::uint8_t> row_bytes(int y, bool changed, int growth)
{
    std::vector<std::uint8_t> row;
    // Four rows in a row are of one kind and the pattern returns every 20 rows: row 47 gives 47 /
    // 4 = 11, so kind 1 and 100 bytes before any growth.
    const int kind = (y / 4) % 5;
    for (int i = 0; i < 70 + kind * 30; ++i)
        row.push_back(static_cast<std::uint8_t>((i * (kind + 5) + kind * 13) % 241));
    if (changed) {
        // XOR with a nonzero value can't leave a byte as it was, so a changed row differs at every
        // even index even when growth is 0.
        for (std::size_t i = 0; i < row.size(); i += 2)
            row[i] = static_cast<std::uint8_t>(row[i] ^ 0x3C);
        row.insert(row.end(), static_cast<std::size_t>(growth), static_cast<std::uint8_t>(y));
    }
    return row;
}

CodedPage coded_page(const std::vector<char>& changed, int growth)
{
    CodedPage page;
    for (int y = 0; y < HEIGHT; ++y) {
        page.row_starts.push_back(page.code.size());
        const std::vector<std::uint8_t> row = row_bytes(y, changed[static_cast<std::size_t>(y)] != 0, growth);
        page.code.insert(page.code.end(), row.begin(), row.end());
    }
    // Taken before the closing 0x80 goes in, so that byte belongs to no row.
    page.row_starts.push_back(page.code.size());
    page.code.push_back(0x80);
    return page;
}

// Negative window bits make zlib write bare deflate with no header or checksum. The buffer has
// deflateBound's size, which lets a single Z_FINISH call complete the stream.
std::vector<std::uint8_t> raw_deflate(const std::vector<std::uint8_t>& code)
{
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(code.size())));
    stream.next_in = const_cast<Bytef*>(code.data());
    stream.avail_in = static_cast<uInt>(code.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

// zlib's own reading of a raw deflate stream, which must end exactly where the bytes do.
std::optional<std::vector<std::uint8_t>> inflated(const std::vector<std::uint8_t>& stream, std::size_t size)
{
    z_stream inflater{};
    if (inflateInit2(&inflater, -15) != Z_OK)
        return std::nullopt;
    // The spare byte lets a stream that decodes one byte too long show up as a longer result;
    // anything longer still runs out of room and gives nothing.
    std::vector<std::uint8_t> out(size + 1);
    inflater.next_in = const_cast<Bytef*>(stream.data());
    inflater.avail_in = static_cast<uInt>(stream.size());
    inflater.next_out = out.data();
    inflater.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&inflater, Z_FINISH);
    const bool whole = result == Z_STREAM_END && inflater.avail_in == 0;
    out.resize(out.size() - inflater.avail_out);
    inflateEnd(&inflater);
    if (!whole)
        return std::nullopt;
    return out;
}

TEST(SplicedPageWriter, StreamsOfChangedPagesDecodeToTheirCode)
{
    const std::vector<char> none(HEIGHT, 0);
    const CodedPage static_page = coded_page(none, 0);
    const std::optional<StaticPageMatches> matches = StaticPageMatches::read(raw_deflate(static_page.code));
    ASSERT_TRUE(matches.has_value());

    SplicedPageWriter writer;  // one writer for every page, as a worker uses it
    // Growth 7 changes rows 240 to 279 and moves every later row by 280 bytes; growth 0 changes
    // rows 100 to 139 and moves none. Repeating the first page last shows whether the writer
    // carries anything over from the longer one.
    for (const int growth : {0, 7, 0}) {
        std::vector<char> changed(HEIGHT, 0);
        for (int y = 100 + growth * 20; y < 140 + growth * 20; ++y)
            changed[static_cast<std::size_t>(y)] = 1;
        const CodedPage page = coded_page(changed, growth);
        std::vector<char> shared(HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            shared[static_cast<std::size_t>(y)] = changed[static_cast<std::size_t>(y)] != 0 ? 0 : 1;

        const std::vector<std::uint8_t> header{0x78, 0xDA};
        std::vector<std::uint8_t> stream = header;  // appended to, as the page encoder does
        ASSERT_TRUE(writer.append_stream(static_page.view(), *matches, page.view(), shared, stream)) << growth;
        // Must stop the test on failure, since the iterators below step two bytes in.
        ASSERT_GT(stream.size(), 2u);
        EXPECT_EQ(std::vector<std::uint8_t>(stream.begin(), stream.begin() + 2), header);
        // The two header bytes are skipped because `inflated` expects raw deflate.
        const std::optional<std::vector<std::uint8_t>> decoded =
            inflated(std::vector<std::uint8_t>(stream.begin() + 2, stream.end()), page.code.size());
        ASSERT_TRUE(decoded.has_value()) << "zlib refuses the stream, growth " << growth;
        EXPECT_EQ(*decoded, page.code) << "growth " << growth;
    }
}

TEST(SplicedPageWriter, RowsWronglyClaimedAsSharedGiveNoStream)
{
    const std::vector<char> none(HEIGHT, 0);
    const CodedPage static_page = coded_page(none, 0);
    const std::optional<StaticPageMatches> matches = StaticPageMatches::read(raw_deflate(static_page.code));
    ASSERT_TRUE(matches.has_value());
    std::vector<char> changed(HEIGHT, 0);
    for (int y = 300; y < 310; ++y)
        changed[static_cast<std::size_t>(y)] = 1;
    const CodedPage page = coded_page(changed, 0);  // same row lengths, other bytes
    // With growth 0 both pages have identical row starts, so only the bytes of rows 300 to 309
    // contradict this claim.
    const std::vector<char> all_shared(HEIGHT, 1);

    SplicedPageWriter writer;
    std::vector<std::uint8_t> stream{1, 2, 3};
    EXPECT_FALSE(writer.append_stream(static_page.view(), *matches, page.view(), all_shared, stream));
    EXPECT_EQ(stream, (std::vector<std::uint8_t>{1, 2, 3})) << "what was there before is left as it was";
}

TEST(StaticPageMatches, AStreamCutShortIsRefused)
{
    const std::vector<char> none(HEIGHT, 0);
    std::vector<std::uint8_t> stream = raw_deflate(coded_page(none, 0).code);
    // Reading the whole stream first shows that the later refusal comes from the cut alone.
    ASSERT_TRUE(StaticPageMatches::read(stream).has_value());
    stream.resize(stream.size() / 2);
    EXPECT_FALSE(StaticPageMatches::read(stream).has_value());
}

}  // namespace
}  // namespace zelvor
