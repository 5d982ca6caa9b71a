// A page's tokens made from the static page's: whatever rows changed, grew or
// shrank, the tokens stand for exactly the page's code, and written out they
// are about as small as the page compressed whole.

#include "deflate/deflate_block_writer.h"
#include "deflate/deflate_token_reader.h"
#include "deflate/page_token_splice.h"

#include <gtest/gtest.h>

#include <libdeflate.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvor {
namespace {

struct CodedPage {
    std::vector<std::uint8_t> code;
    std::vector<std::size_t> row_starts;
    PageCode view() const { return PageCode{code, row_starts}; }
};

// Rows of a few kinds that repeat, as page rows do, with `row_bytes(y)` giving row y's code.
template <typename RowBytes>
CodedPage coded_page(int height, RowBytes row_bytes)
{
    CodedPage page;
    for (int y = 0; y < height; ++y) {
        page.row_starts.push_back(page.code.size());
        const std::vector<std::uint8_t> row = row_bytes(y);
        page.code.insert(page.code.end(), row.begin(), row.end());
    }
    page.row_starts.push_back(page.code.size());
    page.code.push_back(0x80);
    return page;
}

std::vector<std::uint8_t> static_row(int y)
{
    std::vector<std::uint8_t> row;
    const int kind = (y / 5) % 7;
    for (int i = 0; i < 60 + kind * 25; ++i)
        row.push_back(static_cast<std::uint8_t>((i * (kind + 3) + kind * 17) % 251));
    row.push_back(static_cast<std::uint8_t>(y % 3));
    return row;
}

// Row y as it changed on another page: other bytes, and `growth` bytes more (or fewer).
std::vector<std::uint8_t> changed_row(int y, int growth)
{
    std::vector<std::uint8_t> row = static_row(y);
    for (std::size_t i = 0; i < row.size(); i += 3)
        row[i] = static_cast<std::uint8_t>(row[i] ^ 0x5A);
    if (growth >= 0) {
        // One byte at a time: g++ at -O1 cannot bound a counted insert here and warns falsely.
        for (int i = 0; i < growth; ++i)
            row.push_back(static_cast<std::uint8_t>(y * 7));
    } else
        row.resize(row.size() - static_cast<std::size_t>(-growth));
    return row;
}

// `code` as raw deflate at libdeflate's usual level.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& code)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
    std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(compressor, code.size()));
    out.resize(libdeflate_deflate_compress(compressor, code.data(), code.size(), out.data(), out.size()));
    libdeflate_free_compressor(compressor);
    return out;
}

DeflateTokens tokens_of(const std::vector<std::uint8_t>& code)
{
    DeflateTokens tokens;
    EXPECT_TRUE(read_deflate_tokens(deflated(code), 0, tokens));
    return tokens;
}

// The bytes the tokens stand for, or nothing when a token reaches before the start or beyond the window.
std::optional<std::vector<std::uint8_t>> replay(const DeflateTokens& tokens)
{
    std::vector<std::uint8_t> out;
    for (const DeflateToken& token : tokens.tokens) {
        if (token.is_literal()) {
            out.push_back(token.literal);
            continue;
        }
        if (token.distance < 1 || token.distance > DEFLATE_WINDOW || token.distance > out.size() ||
            token.length < DEFLATE_MIN_MATCH || token.length > DEFLATE_MAX_MATCH)
            return std::nullopt;
        const std::size_t from = out.size() - token.distance;
        for (std::size_t i = 0; i < token.length; ++i)
            out.push_back(out[from + i]);
    }
    return out;
}

struct SpliceCase {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // first row, rows
    int growth;                                // bytes each changed row gains (or loses)
};

void PrintTo(const SpliceCase& c, std::ostream* out)
{
    *out << c.name;
}

class PageTokenSplice : public testing::TestWithParam<SpliceCase> {};

TEST_P(PageTokenSplice, TheTokensStandForThePageAndCompressAboutAsWellAsTheWholePage)
{
    const SpliceCase& c = GetParam();
    constexpr int HEIGHT = 1200;
    const CodedPage static_page = coded_page(HEIGHT, static_row);
    std::vector<char> shared(HEIGHT, 1);
    for (const auto& [first, count] : c.changed)
        for (int y = first; y < first + count; ++y)
            shared[static_cast<std::size_t>(y)] = 0;
    const CodedPage page = coded_page(HEIGHT, [&](int y) {
        return shared[static_cast<std::size_t>(y)] != 0 ? static_row(y) : changed_row(y, c.growth);
    });
    const DeflateTokens static_tokens = tokens_of(static_page.code);

    GapMatcher matcher;
    DeflateTokens tokens;
    splice_page_tokens(static_page.view(), static_tokens, page.view(), shared, matcher, tokens);

    const std::optional<std::vector<std::uint8_t>> bytes = replay(tokens);
    ASSERT_TRUE(bytes.has_value()) << "a token reaches outside the page or the window";
    EXPECT_EQ(*bytes, page.code);
    ASSERT_FALSE(tokens.block_starts.empty());
    EXPECT_EQ(tokens.block_starts.front(), 0u);
    for (std::size_t i = 1; i < tokens.block_starts.size(); ++i)
        EXPECT_LT(tokens.block_starts[i - 1], tokens.block_starts[i]);
    EXPECT_LT(tokens.block_starts.back(), std::max<std::size_t>(tokens.tokens.size(), 1));

    // Written out, the page is about as small as compressing it whole.
    std::vector<std::uint8_t> spliced;
    write_deflate_blocks(tokens, page.code, spliced);
    const std::size_t whole = deflated(page.code).size();
    EXPECT_LT(spliced.size(), whole + whole / 10) << "whole: " << whole;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageTokenSplice,
    testing::Values(SpliceCase{"unchanged", {}, 0}, SpliceCase{"rows_changed_in_place", {{300, 12}, {700, 3}}, 0},
                    SpliceCase{"rows_grow", {{300, 12}, {700, 3}}, 9}, SpliceCase{"rows_shrink", {{300, 12}}, -20},
                    SpliceCase{"first_and_last_rows", {{0, 4}, {1196, 4}}, 5},
                    // A long band that grows moves later rows so far that matches across it no longer reach.
                    SpliceCase{"long_band_moves_far", {{100, 400}}, 120},
                    SpliceCase{"every_row", {{0, 1200}}, 2}),
    [](const testing::TestParamInfo<SpliceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvor
