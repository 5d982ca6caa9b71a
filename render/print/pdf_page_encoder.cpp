#include "render/print/pdf_page_encoder.h"

#include "render/print/pdf_run_length.h"

#include <libdeflate.h>

#include <cstring>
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

}  // namespace

PdfPageEncoder::PdfPageEncoder(int compression_level)
    : compressor_(libdeflate_alloc_compressor(compression_level)), row_(PRINT_PAGE_ROW_BYTES)
{
    if (compressor_ == nullptr)
        throw std::bad_alloc();
}

PdfPageEncoder::~PdfPageEncoder()
{
    libdeflate_free_compressor(compressor_);
}

void PdfPageEncoder::encode_run_length(const PrintPage& page)
{
    run_length_.clear();
    // Vertical bars and blank stretches repeat rows; their code is copied, not redone.
    std::size_t previous_start = 0;
    std::size_t previous_size = 0;
    int previous_label_row = -1;
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y) {
        const int label_row = page.label_row_at(y);
        if (y > 0 && same_row_content(page, previous_label_row, label_row)) {
            const std::size_t at = run_length_.size();
            run_length_.resize(at + previous_size);
            std::memcpy(run_length_.data() + at, run_length_.data() + previous_start, previous_size);
            previous_start = at;
        } else {
            page.fill_row(y, row_);
            previous_start = run_length_.size();
            append_pdf_run_length(row_, run_length_);
            previous_size = run_length_.size() - previous_start;
        }
        previous_label_row = label_row;
    }
    run_length_.push_back(PDF_RUN_LENGTH_END);
}

std::vector<std::uint8_t> PdfPageEncoder::encode(const PrintPage& page)
{
    encode_run_length(page);
    std::vector<std::uint8_t> compressed(libdeflate_zlib_compress_bound(compressor_, run_length_.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor_, run_length_.data(), run_length_.size(),
                                                      compressed.data(), compressed.size());
    if (size == 0)  // cannot happen with the library's own bound
        throw std::runtime_error("libdeflate_zlib_compress: output buffer too small");
    compressed.resize(size);
    compressed.shrink_to_fit();
    return compressed;
}

}  // namespace zelvor
