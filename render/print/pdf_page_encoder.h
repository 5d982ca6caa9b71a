#pragma once
// One print page as the data of a PDF image stream with the filter chain
// [/FlateDecode /RunLengthDecode]: the page rows as samples of the smallest
// lossless colour space, run-length coded, then deflated in the zlib format.
//
// Within a batch most rows are the same on every page. The batch's first page
// is kept as its static page: a later page copies the static page's code for
// the rows known to be its (taken from the same static layer, or equal pixel
// for pixel) and codes only the others; the page is then compressed whole.

#include "render/print/pdf_page_colours.h"
#include "render/print/print_pages.h"

#include <cstdint>
#include <string>
#include <vector>

struct libdeflate_compressor;

namespace zelvor {

// libdeflate's level for the pages: the fastest that stays within a tenth of
// the smallest pages (level 5 gives 12 % more bytes, 7 costs a fifth more
// time; bench/pdf_pages_bench, BM_pipeline_shipped_logo_at_level).
inline constexpr int PDF_PAGE_COMPRESSION_LEVEL = 6;

struct PdfEncodedPage {
    std::vector<std::uint8_t> data;
    std::string colour_space;  // the /ColorSpace value
};

// Run-length code of a page's rows in one colour space, with where each row's code starts.
struct PdfPageRunLength {
    std::vector<std::uint8_t> code;           // all rows, then the end marker
    std::vector<std::size_t> row_starts;      // PRINT_PAGE_HEIGHT + 1 entries; the last is where the end marker is
};

// The batch's static page, shared read-only by the workers.
class PdfBatchReference {
public:
    // Made from the batch's first page. When that page was painted over a
    // static layer, only the layer and the page's code are kept, not its bands.
    explicit PdfBatchReference(const PrintPage& first_page);

    const PdfPageColours& colours() const { return colours_; }
    const PdfPageRunLength& run_length() const { return run_length_; }

    // Whether `page` can be compared row by row with this one (same label size and format).
    bool comparable(const PrintPage& page) const;
    // Whether page row y of a comparable page is known to show this page's
    // row, so that its code is this page's code of that row.
    bool same_row(const PrintPage& page, int y) const;

private:
    PrintPage page_;                // the first page, or its static layer alone
    std::vector<char> band_rows_;   // per label row: 1 where the first page showed its own band, not page_
    PdfPageColours colours_;
    PdfPageRunLength run_length_;   // of the first page itself
};

// One per thread: holds the compressor and buffers it reuses from page to page.
class PdfPageEncoder {
public:
    explicit PdfPageEncoder(int compression_level = PDF_PAGE_COMPRESSION_LEVEL);
    ~PdfPageEncoder();
    PdfPageEncoder(const PdfPageEncoder&) = delete;
    PdfPageEncoder& operator=(const PdfPageEncoder&) = delete;

    // The page on its own, in the smallest colour space that holds it.
    PdfEncodedPage encode(const PrintPage& page);
    // The page with the static page's code copied for the rows that are its.
    PdfEncodedPage encode(const PrintPage& page, const PdfBatchReference& reference);
    // The page on its own in the given colour space, which must hold it.
    PdfEncodedPage encode(const PrintPage& page, const PdfPageColours& colours);

private:
    PdfEncodedPage deflate_whole(const PdfPageColours& colours);

    int compression_level_;
    libdeflate_compressor* compressor_ = nullptr;
    std::vector<std::uint8_t> row_;
    PdfPageRunLength run_length_;
};

// The page's rows coded in `colours` into `out`; false when a pixel is not in `colours`.
bool run_length_page(const PrintPage& page, const PdfPageColours& colours, std::vector<std::uint8_t>& row,
                     PdfPageRunLength& out);

}  // namespace zelvor
