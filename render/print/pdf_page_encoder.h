#pragma once
// One print page as the data of a PDF image stream with the filter chain
// [/FlateDecode /RunLengthDecode]: the page rows as samples of the smallest
// lossless colour space, run-length coded, then deflated in the zlib format.
//
// Within a batch most rows are the same on every page. The batch's first page
// is kept as its static page and matched once, thoroughly; a later page keeps
// the static page's matches in the rows it shares with it, matches only its
// changing rows afresh, and is coded as one whole stream. A row is shared
// only where it is known to be the static page's: taken from the same static
// layer, equal pixel for pixel, or coded to the same bytes.

#include "deflate/page_deflate.h"
#include "render/print/pdf_page_colours.h"
#include "render/print/print_pages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct libdeflate_compressor;

namespace zelvor {

// Level 9 keeps a label page under 40 KB; higher levels cost several times the time for 3 %.
inline constexpr int PDF_PAGE_COMPRESSION_LEVEL = 9;

struct PdfEncodedPage {
    std::vector<std::uint8_t> data;
    std::string colour_space;  // the /ColorSpace value
};

// Run-length code of a page's rows in one colour space, with where each row's code starts.
struct PdfPageRunLength {
    std::vector<std::uint8_t> code;           // all rows, then the end marker
    std::vector<std::size_t> row_starts;      // PRINT_PAGE_HEIGHT + 1 entries; the last is where the end marker is
};

// How the static page's matches are found: by the slowest, smallest
// compression (worth it when many pages reuse them), at the level pages are
// compressed at, or not at all, so that every page is compressed whole (the
// benchmark's plain way, to tell what reusing them buys).
enum class PdfStaticMatching { thorough, usual, none };

// The batch's static page, shared read-only by the workers.
class PdfBatchReference {
public:
    // How a row of another page stands to the static page's: known to be the
    // same, known to differ, or to be told by comparing the rows' code.
    enum class RowMatch { same, different, by_code };

    // Made from the batch's first page. When that page was painted over a
    // static layer, only the layer and the page's code are kept, not its bands.
    // `thorough`: the static page is matched by the slowest, smallest
    // compression, worth it when many pages reuse its matches.
    explicit PdfBatchReference(const PrintPage& first_page, bool thorough = true);
    PdfBatchReference(const PrintPage& first_page, PdfStaticMatching matching);

    const PdfPageColours& colours() const { return colours_; }
    const PdfPageRunLength& run_length() const { return run_length_; }
    // The static page's code as matched once for the batch; none when not matched.
    const std::optional<StaticPageMatches>& matches() const { return matches_; }

    // Whether `page` can be compared row by row with this one (same label size and format).
    bool comparable(const PrintPage& page) const;
    // Page row y of a comparable page against this one's.
    RowMatch match_row(const PrintPage& page, int y) const;

private:
    PrintPage page_;                // the first page, or its static layer alone
    std::vector<char> band_rows_;   // per label row: 1 where the first page showed its own band, not page_
    PdfPageColours colours_;
    PdfPageRunLength run_length_;   // of the first page itself
    std::optional<StaticPageMatches> matches_;  // of run_length_'s code
};

// One per thread: holds the compressors and buffers it reuses from page to page.
class PdfPageEncoder {
public:
    explicit PdfPageEncoder(int compression_level = PDF_PAGE_COMPRESSION_LEVEL);
    ~PdfPageEncoder();
    PdfPageEncoder(const PdfPageEncoder&) = delete;
    PdfPageEncoder& operator=(const PdfPageEncoder&) = delete;

    // The page on its own, in the smallest colour space that holds it.
    PdfEncodedPage encode(const PrintPage& page);
    // The page sharing the static page's bands where its rows equal them.
    PdfEncodedPage encode(const PrintPage& page, const PdfBatchReference& reference);
    // The page on its own in the given colour space, which must hold it.
    PdfEncodedPage encode(const PrintPage& page, const PdfPageColours& colours);

private:
    PdfEncodedPage deflate_whole(const PdfPageColours& colours);

    int compression_level_;
    libdeflate_compressor* compressor_ = nullptr;
    SplicedPageWriter spliced_writer_;
    std::vector<std::uint8_t> row_;
    std::vector<char> shared_;
    PdfPageRunLength run_length_;
};

// The page's rows coded in `colours` into `out`; false when a pixel is not in `colours`.
bool run_length_page(const PrintPage& page, const PdfPageColours& colours, std::vector<std::uint8_t>& row,
                     PdfPageRunLength& out);

}  // namespace zelvor
