#include "deflate/page_deflate.h"

#include "deflate/deflate_block_writer.h"
#include "deflate/deflate_token_reader.h"
#include "deflate/deflate_tokens.h"
#include "deflate/page_token_splice.h"

#include <algorithm>
#include <cstring>

namespace zelvor {

namespace {

// Whether the tokens give exactly `code`: each literal its byte, each match
// bytes equal to those it copies (which, on the finished code, is the same
// as copying them one by one).
bool tokens_give(const DeflateTokens& tokens, std::span<const std::uint8_t> code)
{
    std::size_t at = 0;
    for (const DeflateToken& token : tokens.tokens) {
        const std::size_t size = token.size();
        if (size > code.size() - at)
            return false;
        if (token.is_literal()) {
            if (code[at] != token.literal)
                return false;
        } else if (token.distance > at ||
                   std::memcmp(code.data() + at - token.distance, code.data() + at, size) != 0) {
            return false;
        }
        at += size;
    }
    return at == code.size();
}

bool same_tokens(const std::vector<DeflateToken>& a, const std::vector<DeflateToken>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DeflateToken& x, const DeflateToken& y) {
        return x.length == y.length && (x.is_literal() ? x.literal == y.literal : x.distance == y.distance);
    });
}

}  // namespace

StaticPageMatches::StaticPageMatches(std::unique_ptr<DeflateTokens> tokens) : tokens_(std::move(tokens)) {}
StaticPageMatches::StaticPageMatches(StaticPageMatches&&) noexcept = default;
StaticPageMatches& StaticPageMatches::operator=(StaticPageMatches&&) noexcept = default;
StaticPageMatches::~StaticPageMatches() = default;

std::optional<StaticPageMatches> StaticPageMatches::read(std::span<const std::uint8_t> deflated)
{
    auto tokens = std::make_unique<DeflateTokens>();
    if (!read_deflate_tokens(deflated, 0, *tokens))
        return std::nullopt;
    return StaticPageMatches(std::move(tokens));
}

struct SplicedPageWriter::State {
    GapMatcher gap_matcher;
    DeflateTokens tokens;
    DeflateTokens read_back;
};

SplicedPageWriter::SplicedPageWriter() : state_(std::make_unique<State>()) {}
SplicedPageWriter::~SplicedPageWriter() = default;

bool SplicedPageWriter::append_stream(const PageCode& static_page, const StaticPageMatches& matches,
                                      const PageCode& page, const std::vector<char>& shared_rows,
                                      std::vector<std::uint8_t>& out)
{
    DeflateTokens& tokens = state_->tokens;
    splice_page_tokens(static_page, *matches.tokens_, page, shared_rows, state_->gap_matcher, tokens);
    // A page whose tokens don't stand for its code, or whose stream does not
    // read back as those tokens, is compressed on its own instead. Checked
    // without a page-sized buffer: one per worker would add up.
    if (!tokens_give(tokens, page.code))
        return false;
    const std::size_t start = out.size();
    write_deflate_blocks(tokens, page.code, out);
    if (!read_deflate_tokens(std::span<const std::uint8_t>(out).subspan(start), 0, state_->read_back) ||
        !same_tokens(state_->read_back.tokens, tokens.tokens)) {
        out.resize(start);
        return false;
    }
    return true;
}

}  // namespace zelvor
