#pragma once
// One print page as the data of a PDF image stream with the filter chain
// [/FlateDecode /RunLengthDecode]: the page rows, run-length coded, then
// deflated in the zlib format. Lossless; mostly white pages with the label
// twice shrink to a few tens of kilobytes.

#include "render/print/print_pages.h"

#include <cstdint>
#include <vector>

struct libdeflate_compressor;

namespace zelvor {

// Level 9 keeps a label page under 40 KB; higher levels cost several times the time for 3 %.
inline constexpr int PDF_PAGE_COMPRESSION_LEVEL = 9;

// One per thread: holds the compressor and buffers it reuses from page to page.
class PdfPageEncoder {
public:
    explicit PdfPageEncoder(int compression_level = PDF_PAGE_COMPRESSION_LEVEL);
    ~PdfPageEncoder();
    PdfPageEncoder(const PdfPageEncoder&) = delete;
    PdfPageEncoder& operator=(const PdfPageEncoder&) = delete;

    std::vector<std::uint8_t> encode(const PrintPage& page);

private:
    void encode_run_length(const PrintPage& page);

    libdeflate_compressor* compressor_ = nullptr;
    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> run_length_;
};

}  // namespace zelvor
