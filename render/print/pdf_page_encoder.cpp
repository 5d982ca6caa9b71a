#include "render/print/pdf_page_encoder.h"

#include "render/print/pdf_run_length.h"

#include <libdeflate.h>

#include <cstring>
#include <span>
#include <new>
#include <stdexcept>

namespace zelvor {

namespace {

// Two page rows show the same bytes when both are plain white or both show
// label rows with the same pixels (the copies sit at the same columns).
bool same_row_content(const PrintPage& page, int label_row_a, int label_row_b)
{
    if (label_row_a < 0 || label_row_b < 0)
        return label_row_a == label_row_b;
    return page.same_label_rows(label_row_a, label_row_b);
}

void append_bytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The page's rows coded in `colours` into `out`. With a static page, rows
// known to be its are copied from its code; without one every row is coded.
// False when a pixel is not in `colours`.
bool code_page_rows(const PrintPage& page, const PdfPageColours& colours, const PdfBatchReference* reference,
                    std::vector<std::uint8_t>& row, PdfPageRunLength& out)
{
    row.resize(static_cast<std::size_t>(colours.row_bytes()));
    out.code.clear();
    out.row_starts.assign(PRINT_PAGE_HEIGHT + 1, 0);
    // Vertical bars and blank stretches repeat rows; their code is copied, not redone.
    std::size_t previous_start = 0;
    std::size_t previous_size = 0;
    int previous_label_row = -1;
    bool previous_coded = false;
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y) {
        const std::size_t start = out.code.size();
        out.row_starts[static_cast<std::size_t>(y)] = start;
        if (reference != nullptr && reference->same_row(page, y)) {
            const PdfPageRunLength& static_code = reference->run_length();
            const std::size_t static_from = static_code.row_starts[static_cast<std::size_t>(y)];
            const std::size_t static_to = static_code.row_starts[static_cast<std::size_t>(y) + 1];
            append_bytes(out.code,
                         std::span<const std::uint8_t>(static_code.code.data() + static_from, static_to - static_from));
            previous_coded = false;
            continue;
        }
        const int label_row = page.label_row_at(y);
        if (previous_coded && same_row_content(page, previous_label_row, label_row)) {
            out.code.resize(start + previous_size);
            std::memcpy(out.code.data() + start, out.code.data() + previous_start, previous_size);
        } else {
            if (!colours.fill_row(page, y, row))
                return false;
            append_pdf_run_length(row, out.code);
            previous_size = out.code.size() - start;
        }
        previous_start = start;
        previous_label_row = label_row;
        previous_coded = true;
    }
    out.row_starts[PRINT_PAGE_HEIGHT] = out.code.size();
    out.code.push_back(PDF_RUN_LENGTH_END);
    return true;
}

}  // namespace

bool run_length_page(const PrintPage& page, const PdfPageColours& colours, std::vector<std::uint8_t>& row,
                     PdfPageRunLength& out)
{
    return code_page_rows(page, colours, nullptr, row, out);
}

namespace {

// The colours of the first page and, when it was painted over a static layer,
// of the layer too: other pages show layer pixels where the first page did not.
PdfPageColours reference_colours(const PrintPage& first_page)
{
    if (first_page.label().bands().empty())
        return PdfPageColours::for_page(first_page);
    const PrintPage layer(PrintLabelRaster(first_page.label().base(), {}));
    return PdfPageColours::for_pages({&first_page, &layer});
}

}  // namespace

PdfBatchReference::PdfBatchReference(const PrintPage& first_page) : colours_(reference_colours(first_page))
{
    std::vector<std::uint8_t> row;
    if (!run_length_page(first_page, colours_, row, run_length_))
        throw std::logic_error("PdfBatchReference: the page's own colours do not hold it");
    const PrintLabelRaster& label = first_page.label();
    if (label.bands().empty()) {
        page_ = first_page;
        return;
    }
    page_ = PrintPage(PrintLabelRaster(label.base(), {}));
    band_rows_.assign(static_cast<std::size_t>(label.height()), 0);
    for (int r = 0; r < label.height(); ++r)
        band_rows_[static_cast<std::size_t>(r)] = label.row_from_base(r) ? 0 : 1;
}

bool PdfBatchReference::comparable(const PrintPage& page) const
{
    const PrintLabelRaster& mine = page_.label();
    const PrintLabelRaster& theirs = page.label();
    return theirs.width() == mine.width() && theirs.height() == mine.height() && theirs.format() == mine.format();
}

bool PdfBatchReference::same_row(const PrintPage& page, int y) const
{
    const int label_row = page_.label_row_at(y);
    if (label_row < 0)
        return true;  // white on both: comparable pages sit at the same place
    const PrintLabelRaster& mine = page_.label();
    const PrintLabelRaster& theirs = page.label();
    if (!band_rows_.empty() && band_rows_[static_cast<std::size_t>(label_row)] != 0)
        return false;  // the first page's own pixels of this row are not kept: the row is coded
    // Rows that both pages take from the same static layer are equal without a look.
    if (mine.base() == theirs.base() && theirs.row_from_base(label_row))
        return true;
    const std::size_t bytes = static_cast<std::size_t>(mine.width()) * static_cast<std::size_t>(mine.bytes_per_pixel());
    return std::memcmp(mine.scan_line(label_row), theirs.scan_line(label_row), bytes) == 0;
}

PdfPageEncoder::PdfPageEncoder(int compression_level) : compression_level_(compression_level) {}

PdfPageEncoder::~PdfPageEncoder()
{
    if (compressor_ != nullptr)
        libdeflate_free_compressor(compressor_);
}

PdfEncodedPage PdfPageEncoder::deflate_whole(const PdfPageColours& colours)
{
    if (compressor_ == nullptr) {
        compressor_ = libdeflate_alloc_compressor(compression_level_);
        if (compressor_ == nullptr)
            throw std::bad_alloc();
    }
    const std::vector<std::uint8_t>& code = run_length_.code;
    std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(compressor_, code.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor_, code.data(), code.size(), compressed.data(), compressed.size());
    if (size == 0)  // cannot happen with the library's own bound
        throw std::runtime_error("libdeflate_zlib_compress: output buffer too small");
    compressed.resize(size);
    compressed.shrink_to_fit();
    return {std::move(compressed), colours.pdf_colour_space()};
}

PdfEncodedPage PdfPageEncoder::encode(const PrintPage& page)
{
    return encode(page, PdfPageColours::for_page(page));
}

PdfEncodedPage PdfPageEncoder::encode(const PrintPage& page, const PdfPageColours& colours)
{
    if (!run_length_page(page, colours, row_, run_length_))
        throw std::logic_error("PdfPageEncoder: the colour space does not hold the page");
    return deflate_whole(colours);
}

PdfEncodedPage PdfPageEncoder::encode(const PrintPage& page, const PdfBatchReference& reference)
{
    if (!reference.comparable(page))
        return encode(page);
    const PdfPageColours& colours = reference.colours();
    if (!code_page_rows(page, colours, &reference, row_, run_length_))
        return encode(page);  // a colour the static page lacks: this page on its own
    return deflate_whole(colours);
}

}  // namespace zelvor
