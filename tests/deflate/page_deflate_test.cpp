// The page encoder's view of the deflate code: a page's zlib stream made from
// the static page's matches decodes, header and check sum included, to the
// page's code, and rows wrongly claimed as shared give no stream at all.

#include "deflate/page_deflate.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace zelvor {
namespace {

constexpr int HEIGHT = 600;

struct CodedPage {
    std::vector<std::uint8_t> code;
    std::vector<std::size_t> row_starts;
    PageCode view() const { return PageCode{code, row_starts}; }
};

// Rows of a few kinds that repeat, as page rows do; a changed row has other
// bytes and `growth` more of them.
std::vector<std::uint8_t> row_bytes(int y, bool changed, int growth)
{
    std::vector<std::uint8_t> row;
    const int kind = (y / 4) % 5;
    for (int i = 0; i < 70 + kind * 30; ++i)
        row.push_back(static_cast<std::uint8_t>((i * (kind + 5) + kind * 13) % 241));
    if (changed) {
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
    page.row_starts.push_back(page.code.size());
    page.code.push_back(0x80);
    return page;
}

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

// zlib's own reading of a zlib stream, which checks its header and its Adler-32.
std::optional<std::vector<std::uint8_t>> zlib_decoded(const std::vector<std::uint8_t>& stream, std::size_t size)
{
    std::vector<std::uint8_t> out(size + 1);
    uLongf out_size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &out_size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        return std::nullopt;
    out.resize(out_size);
    return out;
}

TEST(SplicedPageWriter, StreamsOfChangedPagesDecodeToTheirCode)
{
    const std::vector<char> none(HEIGHT, 0);
    const CodedPage static_page = coded_page(none, 0);
    const std::optional<StaticPageMatches> matches = StaticPageMatches::read(raw_deflate(static_page.code));
    ASSERT_TRUE(matches.has_value());

    SplicedPageWriter writer;  // one writer for every page, as a worker uses it
    for (const int growth : {0, 7, 0}) {
        std::vector<char> changed(HEIGHT, 0);
        for (int y = 100 + growth * 20; y < 140 + growth * 20; ++y)
            changed[static_cast<std::size_t>(y)] = 1;
        const CodedPage page = coded_page(changed, growth);
        std::vector<char> shared(HEIGHT);
        for (int y = 0; y < HEIGHT; ++y)
            shared[static_cast<std::size_t>(y)] = changed[static_cast<std::size_t>(y)] != 0 ? 0 : 1;

        const std::optional<std::vector<std::uint8_t>> stream =
            writer.zlib_stream(static_page.view(), *matches, page.view(), shared);
        ASSERT_TRUE(stream.has_value()) << "growth " << growth;
        const std::optional<std::vector<std::uint8_t>> decoded = zlib_decoded(*stream, page.code.size());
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
    const std::vector<char> all_shared(HEIGHT, 1);

    SplicedPageWriter writer;
    EXPECT_FALSE(writer.zlib_stream(static_page.view(), *matches, page.view(), all_shared).has_value());
}

TEST(StaticPageMatches, AStreamCutShortIsRefused)
{
    const std::vector<char> none(HEIGHT, 0);
    std::vector<std::uint8_t> stream = raw_deflate(coded_page(none, 0).code);
    ASSERT_TRUE(StaticPageMatches::read(stream).has_value());
    stream.resize(stream.size() / 2);
    EXPECT_FALSE(StaticPageMatches::read(stream).has_value());
}

}  // namespace
}  // namespace zelvor
