#include "render/print/pdf_page_encoder.h"

#include "render/print/pdf_run_length.h"

#include <libdeflate.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace zelvor {

namespace {

// A run of shared rows shorter than this is compressed with the changing rows
// around it: a chunk boundary costs a few bytes and the compressor's context.
constexpr int MIN_SHARED_ROWS = 8;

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

std::span<const std::uint8_t> PdfPageRunLength::rows(int first, int end) const
{
    const std::size_t from = row_starts[static_cast<std::size_t>(first)];
    const std::size_t to = end == PRINT_PAGE_HEIGHT ? code.size() : row_starts[static_cast<std::size_t>(end)];
    return std::span<const std::uint8_t>(code.data() + from, to - from);
}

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

}  // namespace

PdfBatchReference::PdfBatchReference(const PrintPage& first_page, bool thorough_bands)
    : colours_(reference_colours(first_page)), thorough_bands_(thorough_bands)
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

std::shared_ptr<const DeflateChunk> PdfBatchReference::band(int first, int end, DeflateChunkCompressor& compressor) const
{
    const std::pair<int, int> key(first, end);
    std::promise<std::shared_ptr<const DeflateChunk>> made;
    std::shared_future<std::shared_ptr<const DeflateChunk>> cached;
    bool asked_first = false;
    {
        const std::lock_guard lock(mutex_);
        auto it = bands_.find(key);
        if (it == bands_.end()) {
            it = bands_.emplace(key, made.get_future().share()).first;
            asked_first = true;
        }
        cached = it->second;
    }
    // Made once, by its first asker, while the others wait: every worker asks at the same moment.
    if (!asked_first)
        return cached.get();
    try {
        const std::span<const std::uint8_t> rows = run_length_.rows(first, end);
        const bool last = end == PRINT_PAGE_HEIGHT;
        if (!thorough_bands_) {
            auto chunk = std::make_shared<const DeflateChunk>(compressor.compress(rows, {}, last));
            made.set_value(chunk);
            return chunk;
        }
        // One band at a time: each thorough compressor takes several megabytes.
        const std::lock_guard one_at_a_time(thorough_mutex_);
        auto chunk = std::make_shared<const DeflateChunk>(compress_chunk_thoroughly(rows, last, compressor));
        made.set_value(chunk);
        return chunk;
    } catch (...) {
        made.set_exception(std::current_exception());
        throw;
    }
}

PdfPageEncoder::PdfPageEncoder(int compression_level)
    : compression_level_(compression_level), chunks_(compression_level)
{
}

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

    // Short runs of shared rows go with the changing rows around them.
    int shared_rows = 0;
    for (int y = 0; y < PRINT_PAGE_HEIGHT;) {
        int end = y;
        while (end < PRINT_PAGE_HEIGHT && shared[static_cast<std::size_t>(end)] == shared[static_cast<std::size_t>(y)])
            ++end;
        if (shared[static_cast<std::size_t>(y)]) {
            if (end - y < MIN_SHARED_ROWS)
                std::fill(shared.begin() + y, shared.begin() + end, 0);
            else
                shared_rows += end - y;
        }
        y = end;
    }

    if (shared_rows == 0)
        return deflate_whole(colours);
    DeflateStreamBuilder stream;
    for (int y = 0; y < PRINT_PAGE_HEIGHT;) {
        const char kind = shared[static_cast<std::size_t>(y)];
        int end = y;
        while (end < PRINT_PAGE_HEIGHT && shared[static_cast<std::size_t>(end)] == kind)
            ++end;
        const bool last = end == PRINT_PAGE_HEIGHT;
        if (kind) {
            stream.append(*reference.band(y, end, chunks_));
        } else {
            // The rows before the band are in the decoder's window: the compressor may refer to them.
            const std::span<const std::uint8_t> history(run_length_.code.data(),
                                                        run_length_.row_starts[static_cast<std::size_t>(y)]);
            stream.append(chunks_.compress(run_length_.rows(y, end), history, last));
        }
        y = end;
    }
    return {stream.finish(), colours.pdf_colour_space()};
}

}  // namespace zelvor
