#pragma once
// A page's deflate tokens made from the batch's static page: the static page
// is matched once, thoroughly, and a later page keeps every token that lies in
// rows it shares with the static page (a back-reference moved where rows before
// it changed length); only the rest of the page is matched afresh. The page is
// then one stream coded as a whole, as good as the static page's own.

#include "deflate/deflate_tokens.h"
#include "deflate/page_deflate.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zelvor {

// Matches stretches of a page that no static token covers. One per thread.
class GapMatcher {
public:
    GapMatcher();
    ~GapMatcher();
    GapMatcher(const GapMatcher&) = delete;
    GapMatcher& operator=(const GapMatcher&) = delete;

    // Appends the tokens of bytes [from, to) of `data`; they may refer to the bytes before `from`.
    void match(std::span<const std::uint8_t> data, std::size_t from, std::size_t to, std::vector<DeflateToken>& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The tokens of `page` (blocks where the static page's kept ones start).
// `shared_rows[y]` is 1 where page row y's code is the static page's.
void splice_page_tokens(const PageCode& static_page, const DeflateTokens& static_tokens, const PageCode& page,
                        const std::vector<char>& shared_rows, GapMatcher& matcher, DeflateTokens& out);

}  // namespace zelvor
