#include "render/print/pdf_page_encoder.h"

#include "render/print/pdf_run_length.h"

#include <libdeflate.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace zelvor {

namespace {

// The static page's matches come from libdeflate's most thorough level when
// many pages reuse them, otherwise from the level pages are compressed at.
constexpr int THOROUGH_LEVEL = 12;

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
// known to be its are copied from its code, and they and the coded rows whose
// code is its (equal samples give equal code) are marked in `shared`; without
// one every row is coded. False when a pixel is not in `colours`.
bool code_page_rows(const PrintPage& page, const PdfPageColours& colours, const PdfBatchReference* reference,
                    std::vector<std::uint8_t>& row, PdfPageRunLength& out, std::vector<char>& shared)
{
    row.resize(static_cast<std::size_t>(colours.row_bytes()));
    out.code.clear();
    out.row_starts.assign(PRINT_PAGE_HEIGHT + 1, 0);
    shared.assign(reference != nullptr ? PRINT_PAGE_HEIGHT : 0, 0);
    // Vertical bars and blank stretches repeat rows; their code is copied, not redone.
    std::size_t previous_start = 0;
    std::size_t previous_size = 0;
    int previous_label_row = -1;
    bool previous_coded = false;
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y) {
        const std::size_t start = out.code.size();
        out.row_starts[static_cast<std::size_t>(y)] = start;
        PdfBatchReference::RowMatch match = PdfBatchReference::RowMatch::different;
        std::span<const std::uint8_t> static_row;
        if (reference != nullptr) {
            const PdfPageRunLength& static_code = reference->run_length();
            const std::size_t static_from = static_code.row_starts[static_cast<std::size_t>(y)];
            const std::size_t static_to = static_code.row_starts[static_cast<std::size_t>(y) + 1];
            static_row = std::span<const std::uint8_t>(static_code.code.data() + static_from, static_to - static_from);
            match = reference->match_row(page, y);
            if (match == PdfBatchReference::RowMatch::same) {
                append_bytes(out.code, static_row);
                shared[static_cast<std::size_t>(y)] = 1;
                previous_coded = false;
                continue;
            }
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
        if (match == PdfBatchReference::RowMatch::by_code && previous_size == static_row.size() &&
            std::memcmp(out.code.data() + start, static_row.data(), static_row.size()) == 0)
            shared[static_cast<std::size_t>(y)] = 1;
    }
    out.row_starts[PRINT_PAGE_HEIGHT] = out.code.size();
    out.code.push_back(PDF_RUN_LENGTH_END);
    return true;
}

}  // namespace

bool run_length_page(const PrintPage& page, const PdfPageColours& colours, std::vector<std::uint8_t>& row,
                     PdfPageRunLength& out)
{
    std::vector<char> no_static_page;
    return code_page_rows(page, colours, nullptr, row, out, no_static_page);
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

// The matches of `code` compressed by libdeflate at `level`.
StaticPageMatches matched_code(const std::vector<std::uint8_t>& code, int level)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    if (compressor == nullptr)
        throw std::bad_alloc();
    std::vector<std::uint8_t> deflated(libdeflate_deflate_compress_bound(compressor, code.size()));
    const std::size_t size =
        libdeflate_deflate_compress(compressor, code.data(), code.size(), deflated.data(), deflated.size());
    libdeflate_free_compressor(compressor);
    std::optional<StaticPageMatches> matches;
    if (size > 0)
        matches = StaticPageMatches::read(std::span<const std::uint8_t>(deflated.data(), size));
    if (!matches)
        throw std::logic_error("PdfBatchReference: libdeflate's stream does not read back");
    return std::move(*matches);
}

}  // namespace

PdfBatchReference::PdfBatchReference(const PrintPage& first_page, bool thorough)
    : PdfBatchReference(first_page, thorough ? PdfStaticMatching::thorough : PdfStaticMatching::usual)
{
}

PdfBatchReference::PdfBatchReference(const PrintPage& first_page, PdfStaticMatching matching)
    : colours_(reference_colours(first_page))
{
    std::vector<std::uint8_t> row;
    if (!run_length_page(first_page, colours_, row, run_length_))
        throw std::logic_error("PdfBatchReference: the page's own colours do not hold it");
    if (matching != PdfStaticMatching::none)
        matches_ = matched_code(run_length_.code,
                                matching == PdfStaticMatching::thorough ? THOROUGH_LEVEL : PDF_PAGE_COMPRESSION_LEVEL);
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

PdfBatchReference::RowMatch PdfBatchReference::match_row(const PrintPage& page, int y) const
{
    const int label_row = page_.label_row_at(y);
    if (label_row < 0)
        return RowMatch::same;  // white on both: comparable pages sit at the same place
    const PrintLabelRaster& mine = page_.label();
    const PrintLabelRaster& theirs = page.label();
    if (!band_rows_.empty() && band_rows_[static_cast<std::size_t>(label_row)] != 0)
        return RowMatch::by_code;  // the first page's own pixels of this row are not kept
    // Rows that both pages take from the same static layer are equal without a look.
    if (mine.base() == theirs.base() && theirs.row_from_base(label_row))
        return RowMatch::same;
    const std::size_t bytes = static_cast<std::size_t>(mine.width()) * static_cast<std::size_t>(mine.bytes_per_pixel());
    return std::memcmp(mine.scan_line(label_row), theirs.scan_line(label_row), bytes) == 0 ? RowMatch::same
                                                                                          : RowMatch::different;
}

PdfPageEncoder::PdfPageEncoder(int compression_level) : compression_level_(compression_level) {}

PdfPageEncoder::~PdfPageEncoder()
{
    if (compressor_ != nullptr)
        libdeflate_free_compressor(compressor_);
}

PdfEncodedPage PdfPageEncoder::deflate_whole(const PdfPageColours& colours)
{
    // Made on first use: a worker whose pages all share bands with the static page never needs it.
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
    if (!code_page_rows(page, colours, &reference, row_, run_length_, shared_))
        return encode(page);  // a colour the static page lacks: this page on its own
    if (!reference.matches())
        return deflate_whole(colours);

    const PdfPageRunLength& static_code = reference.run_length();
    const std::vector<std::uint8_t>& code = run_length_.code;
    // CMF 0x78 (deflate, 32 KB window), FLG 0xDA (maximum compression, check bits).
    std::vector<std::uint8_t> stream{0x78, 0xDA};
    if (!spliced_writer_.append_stream(PageCode{static_code.code, static_code.row_starts}, *reference.matches(),
                                       PageCode{code, run_length_.row_starts}, shared_, stream))
        return deflate_whole(colours);
    const std::uint32_t adler = libdeflate_adler32(1, code.data(), code.size());
    for (const int shift : {24, 16, 8, 0})
        stream.push_back(static_cast<std::uint8_t>(adler >> shift));
    stream.shrink_to_fit();
    return {std::move(stream), colours.pdf_colour_space()};
}

}  // namespace zelvor
