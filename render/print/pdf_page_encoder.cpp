#include "render/print/pdf_page_encoder.h"

#include "deflate/deflate_block_writer.h"
#include "deflate/deflate_token_reader.h"
#include "render/print/pdf_run_length.h"

#include <libdeflate.h>

#include <algorithm>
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

}  // namespace

bool run_length_page(const PrintPage& page, const PdfPageColours& colours, std::vector<std::uint8_t>& row,
                     PdfPageRunLength& out)
{
    row.resize(static_cast<std::size_t>(colours.row_bytes()));
    out.code.clear();
    out.row_starts.assign(PRINT_PAGE_HEIGHT + 1, 0);
    // Vertical bars and blank stretches repeat rows; their code is copied, not redone.
    std::size_t previous_start = 0;
    std::size_t previous_size = 0;
    int previous_label_row = -1;
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y) {
        const int label_row = page.label_row_at(y);
        const std::size_t start = out.code.size();
        out.row_starts[static_cast<std::size_t>(y)] = start;
        if (y > 0 && same_row_content(page, previous_label_row, label_row)) {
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
    }
    out.row_starts[PRINT_PAGE_HEIGHT] = out.code.size();
    out.code.push_back(PDF_RUN_LENGTH_END);
    return true;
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

// The tokens of `code` compressed by libdeflate at `level`.
DeflateTokens matched_tokens(const std::vector<std::uint8_t>& code, int level)
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    if (compressor == nullptr)
        throw std::bad_alloc();
    std::vector<std::uint8_t> deflated(libdeflate_deflate_compress_bound(compressor, code.size()));
    const std::size_t size =
        libdeflate_deflate_compress(compressor, code.data(), code.size(), deflated.data(), deflated.size());
    libdeflate_free_compressor(compressor);
    DeflateTokens tokens;
    if (size == 0 || !read_deflate_tokens(std::span<const std::uint8_t>(deflated.data(), size), 0, tokens))
        throw std::logic_error("PdfBatchReference: libdeflate's stream does not read back");
    return tokens;
}

// Whether the tokens give exactly `code`: each literal its byte, each match
// bytes equal to those it copies (which, on the finished code, is the same
// as copying them one by one).
bool tokens_give(const DeflateTokens& tokens, const std::vector<std::uint8_t>& code)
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

PdfBatchReference::PdfBatchReference(const PrintPage& first_page, bool thorough)
    : colours_(reference_colours(first_page))
{
    std::vector<std::uint8_t> row;
    if (!run_length_page(first_page, colours_, row, run_length_))
        throw std::logic_error("PdfBatchReference: the page's own colours do not hold it");
    tokens_ = matched_tokens(run_length_.code, thorough ? THOROUGH_LEVEL : PDF_PAGE_COMPRESSION_LEVEL);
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

std::optional<std::vector<std::uint8_t>> PdfPageEncoder::write_checked_stream()
{
    const std::vector<std::uint8_t>& code = run_length_.code;
    // A page whose tokens don't stand for its code, or whose stream does not
    // read back as those tokens, is compressed on its own instead. Checked
    // without a page-sized buffer: one per worker would add up.
    if (!tokens_give(tokens_, code))
        return std::nullopt;
    // CMF 0x78 (deflate, 32 KB window), FLG 0xDA (maximum compression, check bits).
    std::vector<std::uint8_t> stream{0x78, 0xDA};
    write_deflate_blocks(tokens_, code, stream);
    if (!read_deflate_tokens(std::span<const std::uint8_t>(stream).subspan(2), 0, read_back_) ||
        !same_tokens(read_back_.tokens, tokens_.tokens))
        return std::nullopt;
    const std::uint32_t adler = libdeflate_adler32(1, code.data(), code.size());
    for (const int shift : {24, 16, 8, 0})
        stream.push_back(static_cast<std::uint8_t>(adler >> shift));
    stream.shrink_to_fit();
    return stream;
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
    const PdfPageRunLength& static_code = reference.run_length();

    // The page's code: rows known to be the static page's copied from its code,
    // the others coded here; a coded row whose code is the static page's is
    // the same row too, since equal samples give equal code.
    std::vector<char> shared(PRINT_PAGE_HEIGHT);
    row_.resize(static_cast<std::size_t>(colours.row_bytes()));
    run_length_.code.clear();
    run_length_.row_starts.assign(PRINT_PAGE_HEIGHT + 1, 0);
    std::size_t previous_start = 0;
    std::size_t previous_size = 0;
    int previous_label_row = -1;
    bool previous_coded = false;
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y) {
        const std::size_t start = run_length_.code.size();
        run_length_.row_starts[static_cast<std::size_t>(y)] = start;
        const std::size_t static_from = static_code.row_starts[static_cast<std::size_t>(y)];
        const std::size_t static_to = static_code.row_starts[static_cast<std::size_t>(y) + 1];
        const std::span<const std::uint8_t> static_row(static_code.code.data() + static_from, static_to - static_from);
        const PdfBatchReference::RowMatch match = reference.match_row(page, y);
        if (match == PdfBatchReference::RowMatch::same) {
            append_bytes(run_length_.code, static_row);
            shared[static_cast<std::size_t>(y)] = 1;
            previous_coded = false;
            continue;
        }
        const int label_row = page.label_row_at(y);
        if (previous_coded && same_row_content(page, previous_label_row, label_row)) {
            run_length_.code.resize(start + previous_size);
            std::memcpy(run_length_.code.data() + start, run_length_.code.data() + previous_start, previous_size);
        } else {
            if (!colours.fill_row(page, y, row_))
                return encode(page);  // a colour the static page lacks: this page on its own
            append_pdf_run_length(row_, run_length_.code);
            previous_size = run_length_.code.size() - start;
        }
        previous_start = start;
        previous_label_row = label_row;
        previous_coded = true;
        if (match == PdfBatchReference::RowMatch::by_code && previous_size == static_row.size() &&
            std::memcmp(run_length_.code.data() + start, static_row.data(), static_row.size()) == 0)
            shared[static_cast<std::size_t>(y)] = 1;
    }
    run_length_.row_starts[PRINT_PAGE_HEIGHT] = run_length_.code.size();
    run_length_.code.push_back(PDF_RUN_LENGTH_END);

    const PdfPageRunLength& mine = run_length_;
    splice_page_tokens(PageCode{static_code.code, static_code.row_starts}, reference.tokens(),
                       PageCode{mine.code, mine.row_starts}, shared, gap_matcher_, tokens_);
    std::optional<std::vector<std::uint8_t>> stream = write_checked_stream();
    if (!stream)
        return deflate_whole(colours);
    return {std::move(*stream), colours.pdf_colour_space()};
}

}  // namespace zelvor
