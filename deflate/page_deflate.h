#pragma once
// What a page encoder needs of the deflate code: the static page's matches,
// read once from a deflate stream of its code, and a later page's deflate
// stream made by keeping those matches in the rows the page shares with the
// static page and matching only the rest afresh.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zelvor {

struct DeflateTokens;

// A page's run-length code: all rows, then the end marker.
struct PageCode {
    std::span<const std::uint8_t> code;
    std::span<const std::size_t> row_starts;  // one entry per row, then where the end marker is
};

// The static page's matches. Read-only once made, so workers may share it.
class StaticPageMatches {
public:
    // The matches of a raw deflate stream (no zlib header) of the static page's
    // code; none when the stream is not one complete stream.
    static std::optional<StaticPageMatches> read(std::span<const std::uint8_t> deflated);

    StaticPageMatches(StaticPageMatches&&) noexcept;
    StaticPageMatches& operator=(StaticPageMatches&&) noexcept;
    ~StaticPageMatches();

private:
    friend class SplicedPageWriter;
    explicit StaticPageMatches(std::unique_ptr<DeflateTokens> tokens);
    std::unique_ptr<DeflateTokens> tokens_;
};

// Writes pages' deflate streams from the static page's matches. One per
// thread: it keeps its matcher and buffers from page to page.
class SplicedPageWriter {
public:
    SplicedPageWriter();
    ~SplicedPageWriter();
    SplicedPageWriter(const SplicedPageWriter&) = delete;
    SplicedPageWriter& operator=(const SplicedPageWriter&) = delete;

    // Appends to `out` the raw deflate stream of `page`, keeping the matches of
    // `static_page` in the rows where `shared_rows[y]` is 1 (rows whose code is
    // the static page's). False, `out` as it was, when the tokens would not
    // stand for the page's code or the stream does not read back as them; the
    // caller then compresses the page whole.
    bool append_stream(const PageCode& static_page, const StaticPageMatches& matches, const PageCode& page,
                       const std::vector<char>& shared_rows, std::vector<std::uint8_t>& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zelvor
