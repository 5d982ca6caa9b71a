#include "deflate/page_token_splice.h"

#include "deflate/deflate_token_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace zelvor {

namespace {

// Kept stretches shorter than this are matched afresh with the gaps around
// them: each call of the matcher costs its dictionary, and a few kept bytes
// save little.
constexpr std::size_t MIN_KEPT_BYTES = 1024;
// Gaps this short are written as literals.
constexpr std::size_t MIN_MATCHED_GAP = 16;
// Level 9's matching, but content with a match of 128 bytes and looking for a
// better one only after matches under 32 bytes, in at most 128 candidates:
// page rows repeat so much that the long search costs most of the time and
// saves nothing measurable.
constexpr int GOOD_MATCH = 8;
constexpr int LAZY_MATCH = 32;
constexpr int NICE_MATCH = 128;
constexpr int MAX_MATCH_CHAIN = 128;
constexpr std::size_t SHORT_GAP_HISTORY = 8192;

// The rows of one page's code; the end marker counts as one more row, shared by every page.
class CodeRows {
public:
    explicit CodeRows(const PageCode& page) : starts_(page.row_starts) {}

    int end_marker_row() const { return static_cast<int>(starts_.size()) - 1; }
    std::size_t start(int row) const { return starts_[static_cast<std::size_t>(row)]; }
    // The row that code position `position` lies in.
    int row_of(std::size_t position) const
    {
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), position);
        return static_cast<int>(after - starts_.begin()) - 1;
    }
    // From `row`, which holds a position before `position`, to the row that holds `position`.
    int advance(int row, std::size_t position) const
    {
        while (row < end_marker_row() && starts_[static_cast<std::size_t>(row) + 1] <= position)
            ++row;
        return row;
    }

private:
    std::span<const std::size_t> starts_;
};

// Matches for bytes [from, to) of `code`, which repeat the `row` bytes before
// each of them: each piece copies from the nearest place that holds the same
// bytes, since a near distance costs fewer bits than a whole row's.
void append_repeat(std::span<const std::uint8_t> code, std::size_t from, std::size_t to, std::size_t row,
                   std::vector<DeflateToken>& out)
{
    static constexpr std::size_t NEAR_DISTANCES[] = {1, 2, 3, 4, 6, 8, 12, 16};
    for (std::size_t at = from; at < to;) {
        std::size_t length = std::min<std::size_t>(to - at, DEFLATE_MAX_MATCH);
        if (to - at > length && to - at - length < DEFLATE_MIN_MATCH)
            length = to - at - DEFLATE_MIN_MATCH;  // leaves a last match long enough
        std::size_t distance = row;
        for (const std::size_t near : NEAR_DISTANCES) {
            if (near < row && near <= at && std::memcmp(code.data() + at - near, code.data() + at, length) == 0) {
                distance = near;
                break;
            }
        }
        out.push_back(DeflateToken::match(static_cast<int>(length), static_cast<int>(distance)));
        at += length;
    }
}

}  // namespace

struct GapMatcher::State {
    z_stream stream{};
    std::vector<std::uint8_t> buffer;
    DeflateTokens scratch;
};

GapMatcher::GapMatcher() : state_(std::make_unique<State>())
{
    if (deflateInit2(&state_->stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

GapMatcher::~GapMatcher()
{
    deflateEnd(&state_->stream);
}

void GapMatcher::match(std::span<const std::uint8_t> data, std::size_t from, std::size_t to,
                       std::vector<DeflateToken>& out)
{
    if (to <= from)
        return;
    if (to - from < MIN_MATCHED_GAP) {
        for (std::size_t i = from; i < to; ++i)
            out.push_back(DeflateToken::byte(data[i]));
        return;
    }
    z_stream& stream = state_->stream;
    if (deflateReset(&stream) != Z_OK || deflateTune(&stream, GOOD_MATCH, LAZY_MATCH, NICE_MATCH, MAX_MATCH_CHAIN) != Z_OK)
        throw std::runtime_error("deflateReset failed");
    // A short gap finds its matches close by; hashing a whole window for it would cost more than its matching.
    const std::size_t history = std::min<std::size_t>({from, static_cast<std::size_t>(DEFLATE_WINDOW),
                                                       std::max<std::size_t>(SHORT_GAP_HISTORY, 16 * (to - from))});
    if (history > 0 &&
        deflateSetDictionary(&stream, data.data() + from - history, static_cast<uInt>(history)) != Z_OK)
        throw std::runtime_error("deflateSetDictionary failed");
    std::vector<std::uint8_t>& buffer = state_->buffer;
    buffer.resize(deflateBound(&stream, static_cast<uLong>(to - from)) + 16);
    stream.next_in = const_cast<Bytef*>(data.data() + from);
    stream.avail_in = static_cast<uInt>(to - from);
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("deflate: output buffer too small");
    const std::size_t size = buffer.size() - stream.avail_out;
    if (!read_deflate_tokens(std::span<const std::uint8_t>(buffer.data(), size), history, state_->scratch))
        throw std::logic_error("GapMatcher: zlib's own stream does not read back");
    out.insert(out.end(), state_->scratch.tokens.begin(), state_->scratch.tokens.end());
}

namespace {

// The tokens of bytes [from, to) of the page: a run of rows that repeat the row
// above them is copies of it (the matcher's search would cost most of the
// time there, for a few bytes), the rest goes to the matcher.
void fill_gap(const PageCode& page, const CodeRows& rows, std::size_t from, std::size_t to, GapMatcher& matcher,
              std::vector<DeflateToken>& out)
{
    const auto repeats = [&](int y) {
        const std::size_t start = rows.start(y);
        const std::size_t size = rows.start(y + 1) - start;
        return start >= from && start + size <= to && size >= DEFLATE_MIN_MATCH && size <= DEFLATE_WINDOW &&
               start - rows.start(y - 1) == size &&
               std::memcmp(page.code.data() + start - size, page.code.data() + start, size) == 0;
    };
    std::size_t pending = from;
    for (int y = std::max(1, rows.row_of(from)); y < rows.end_marker_row() && rows.start(y) < to; ++y) {
        if (!repeats(y))
            continue;
        int end = y + 1;
        while (end < rows.end_marker_row() && repeats(end))
            ++end;
        matcher.match(page.code, pending, rows.start(y), out);
        append_repeat(page.code, rows.start(y), rows.start(end), rows.start(y + 1) - rows.start(y), out);
        pending = rows.start(end);
        y = end - 1;
    }
    matcher.match(page.code, pending, to, out);
}

}  // namespace

void splice_page_tokens(const PageCode& static_page, const DeflateTokens& static_tokens, const PageCode& page,
                        const std::vector<char>& shared_rows, GapMatcher& matcher, DeflateTokens& out)
{
    const CodeRows rows(static_page);
    const int marker_row = rows.end_marker_row();
    if (page.row_starts.size() != static_page.row_starts.size() ||
        shared_rows.size() != static_cast<std::size_t>(marker_row))
        throw std::logic_error("splice_page_tokens: pages of different heights");
    // Rows that differ before each row, and how far each shared row has moved on the page.
    std::vector<int> differing_before(static_cast<std::size_t>(marker_row) + 2, 0);
    for (int y = 0; y <= marker_row; ++y) {
        const bool shared = y == marker_row || shared_rows[static_cast<std::size_t>(y)] != 0;
        differing_before[static_cast<std::size_t>(y) + 1] = differing_before[static_cast<std::size_t>(y)] + (shared ? 0 : 1);
    }
    const auto all_shared = [&](int first, int last) {
        return differing_before[static_cast<std::size_t>(last) + 1] == differing_before[static_cast<std::size_t>(first)];
    };
    const auto moved = [&](int row) {
        return static_cast<std::ptrdiff_t>(page.row_starts[static_cast<std::size_t>(row)]) -
               static_cast<std::ptrdiff_t>(rows.start(row));
    };

    const CodeRows page_rows(page);
    out.tokens.clear();
    out.block_starts.clear();
    out.tokens.reserve(static_tokens.tokens.size() + static_tokens.tokens.size() / 8);
    const std::vector<std::size_t>& static_blocks = static_tokens.block_starts;
    std::size_t block = 0;  // the next static block start to look for
    const auto starts_block = [&](std::size_t source) {
        while (block < static_blocks.size() && static_blocks[block] < source)
            ++block;
        return block < static_blocks.size() && static_blocks[block] == source;
    };
    const auto append = [&](const DeflateToken& token, bool block_start) {
        if (block_start && (out.block_starts.empty() || out.block_starts.back() < out.tokens.size()))
            out.block_starts.push_back(out.tokens.size());
        out.tokens.push_back(token);
    };

    // Kept tokens that follow each other on the page form a run; a run is held
    // back until it is long enough to keep, and a shorter one goes to the
    // matcher with the gaps around it.
    std::size_t covered = 0;  // out stands for the page's bytes before this
    bool in_run = false;
    bool run_kept = false;
    std::size_t run_start = 0;
    std::size_t run_end = 0;
    std::vector<std::pair<DeflateToken, bool>> held;  // a run's tokens while it is short, each with its block start
    const auto end_run = [&] {
        if (run_kept)
            covered = run_end;
        held.clear();
        in_run = false;
        run_kept = false;
    };
    const auto keep = [&](std::size_t at, const DeflateToken& token, bool block_start) {
        if (!in_run || at != run_end) {
            end_run();
            if (at < covered)
                return;
            in_run = true;
            run_start = at;
            run_end = at;
        }
        run_end += token.size();
        if (run_kept) {
            append(token, block_start);
            return;
        }
        held.emplace_back(token, block_start);
        if (run_end - run_start >= MIN_KEPT_BYTES) {
            if (run_start > covered)
                fill_gap(page, page_rows, covered, run_start, matcher, out.tokens);
            for (const auto& [held_token, held_block_start] : held)
                append(held_token, held_block_start);
            held.clear();
            run_kept = true;
        }
    };

    // The static tokens that stand on the page as they are, or with a new distance.
    std::size_t position = 0;
    int row = 0;
    for (std::size_t i = 0; i < static_tokens.tokens.size(); ++i) {
        const DeflateToken& token = static_tokens.tokens[i];
        const std::size_t size = token.size();
        row = rows.advance(row, position);
        const int last_row = rows.advance(row, position + size - 1);
        const std::size_t at = position;
        position += size;
        if (!all_shared(row, last_row)) {
            end_run();
            continue;
        }
        const std::size_t page_at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(at) + moved(row));
        DeflateToken placed = token;
        if (!token.is_literal()) {
            // Where the rows before it moved, the same bytes lie further back or nearer;
            // else the copy may still hold at its old distance. Either must copy the page's own bytes.
            const std::size_t source = at - token.distance;
            const int source_row = rows.row_of(source);
            const std::ptrdiff_t relocated = static_cast<std::ptrdiff_t>(token.distance) + moved(row) - moved(source_row);
            const auto reaches = [&](std::ptrdiff_t distance) {
                return distance >= 1 && distance <= DEFLATE_WINDOW && static_cast<std::size_t>(distance) <= page_at;
            };
            const auto copies = [&](std::ptrdiff_t distance) {
                return reaches(distance) && std::memcmp(page.code.data() + page_at - static_cast<std::size_t>(distance),
                                                        page.code.data() + page_at, size) == 0;
            };
            // Bytes copied from shared rows are the static page's own: no need to look.
            const std::size_t source_end = std::min(at, source + size);
            if (all_shared(source_row, rows.advance(source_row, source_end - 1)) ? reaches(relocated)
                                                                                  : copies(relocated)) {
                placed.distance = static_cast<std::uint16_t>(relocated);
            } else if (!copies(token.distance)) {
                end_run();
                continue;
            }
        }
        keep(page_at, placed, starts_block(i));
    }
    if (position != static_page.code.size())
        throw std::logic_error("splice_page_tokens: the static tokens do not cover the static page");
    end_run();
    if (covered < page.code.size())
        fill_gap(page, page_rows, covered, page.code.size(), matcher, out.tokens);
    if (out.block_starts.empty() || out.block_starts.front() != 0)
        out.block_starts.insert(out.block_starts.begin(), 0);
}

}  // namespace zelvor
