// The PDF page encoder: a small label raster made of the input's bytes (its
// format, size and compression level from the first bytes) is laid on a print
// page and encoded on its own; a second page shows the same label with a band
// of changed rows over the first page's raster, as a later label of a batch
// does, and is encoded against the first page as the batch's static page.
// Both streams are inflated and run-length decoded here and must give exactly
// the page's pixels in the colour space they name.

#include "render/print/pdf_page_encoder.h"
#include "render/print/print_pages.h"
#include "tests/fuzz/fuzz_support.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace zelvor;

constexpr std::size_t HEADER_BYTES = 9;
constexpr std::size_t MAX_INPUT_BYTES = 64 * 1024;
// Wider or taller than the label area, so that clipping is reached too.
constexpr int MAX_LABEL_WIDTH = 1800;
constexpr int MAX_LABEL_HEIGHT = 2400;

namespace {

// The checks below are the target's oracle, not code under test: no coverage
// feedback from them, and they must keep a page's 26 MB quick.
#define ORACLE __attribute__((no_sanitize("coverage")))

ORACLE std::vector<std::uint8_t> inflate_zlib(const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out(1 << 20);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        std::abort();
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.total_out == out.size())
            out.resize(out.size() * 2);
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    out.resize(stream.total_out);
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole)
        __builtin_trap();  // the stream must be one complete zlib stream
    return out;
}

// The samples of a RunLengthDecode stream, which must be exactly `expected` bytes and end with its marker.
ORACLE std::vector<std::uint8_t> run_length_decode(const std::vector<std::uint8_t>& code, std::size_t expected)
{
    std::vector<std::uint8_t> out(expected);
    std::size_t at = 0;
    std::size_t i = 0;
    while (true) {
        if (i >= code.size())
            __builtin_trap();  // no end marker
        const std::size_t length = code[i++];
        if (length == 128)
            break;
        const std::size_t count = length < 128 ? length + 1 : 257 - length;
        if (at + count > expected || (length < 128 ? i + count : i + 1) > code.size())
            __builtin_trap();
        if (length < 128) {
            std::memcpy(out.data() + at, code.data() + i, count);
            i += count;
        } else {
            std::memset(out.data() + at, code[i++], count);
        }
        at += count;
    }
    if (i != code.size() || at != expected)
        __builtin_trap();  // bytes after the end marker, or samples missing
    return out;
}

int hex_value(char c)
{
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The palette of the /ColorSpace value as 0xRRGGBB, empty for DeviceRGB, {-1} for DeviceGray.
std::vector<long> colour_table(const std::string& space)
{
    if (space == "/DeviceRGB")
        return {};
    if (space == "/DeviceGray")
        return {-1};
    const std::size_t open = space.find('<');
    const std::size_t close = space.find('>');
    if (space.rfind("[/Indexed /DeviceRGB ", 0) != 0 || open == std::string::npos || close == std::string::npos)
        __builtin_trap();
    const std::string table = space.substr(open + 1, close - open - 1);
    const std::size_t colours = table.size() / 6;
    if (table.size() % 6 != 0 || colours == 0 || colours > 256 ||
        space.substr(21, open - 22) != std::to_string(colours - 1))
        __builtin_trap();
    std::vector<long> palette;
    for (std::size_t c = 0; c < colours; ++c) {
        long rgb = 0;
        for (std::size_t k = 0; k < 6; ++k)
            rgb = rgb * 16 + hex_value(table[c * 6 + k]);
        palette.push_back(rgb);
    }
    return palette;
}

// The encoded page must show exactly the page's pixels.
ORACLE void check_encoded(const PdfEncodedPage& encoded, const PrintPage& page)
{
    const std::vector<long> palette = colour_table(encoded.colour_space);
    const std::size_t components = palette.empty() ? 3 : 1;
    const std::size_t row_samples = PRINT_PAGE_WIDTH * components;
    const std::vector<std::uint8_t> samples =
        run_length_decode(inflate_zlib(encoded.data), row_samples * PRINT_PAGE_HEIGHT);
    std::vector<std::uint8_t> row(PRINT_PAGE_ROW_BYTES);
    for (int y = 0; y < PRINT_PAGE_HEIGHT; ++y) {
        page.fill_row(y, row);
        const std::uint8_t* sample = samples.data() + static_cast<std::size_t>(y) * row_samples;
        if (components == 3) {
            if (std::memcmp(row.data(), sample, row_samples) != 0)
                __builtin_trap();
            continue;
        }
        for (int x = 0; x < PRINT_PAGE_WIDTH; ++x) {
            const std::uint8_t* rgb = row.data() + x * 3;
            const long shown = palette.front() < 0 ? sample[x] * 0x010101L
                               : sample[x] < palette.size() ? palette[sample[x]] : -1;
            if (shown != ((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]))
                __builtin_trap();
        }
    }
}

QImage::Format label_format(std::uint8_t choice)
{
    switch (choice % 4) {
    case 0:
        return QImage::Format_RGB888;
    case 1:
        return QImage::Format_RGB32;
    case 2:
        return QImage::Format_Grayscale8;
    default:
        return QImage::Format_ARGB32;
    }
}

// The label's pixel bytes are the input's, repeated; RGB32 keeps its alpha byte opaque.
void fill_pixels(QImage& image, std::span<const std::uint8_t> pixels, std::size_t& next, std::uint8_t flip)
{
    const int bytes = image.width() * image.depth() / 8;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* line = image.scanLine(y);
        for (int x = 0; x < bytes; ++x) {
            line[x] = pixels.empty() ? 0xFF : static_cast<std::uint8_t>(pixels[next++ % pixels.size()] ^ flip);
            if (image.format() == QImage::Format_RGB32 && x % 4 == 3)
                line[x] = 0xFF;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < HEADER_BYTES || size > MAX_INPUT_BYTES)
        return -1;
    const QImage::Format format = label_format(data[0]);
    const int width = 1 + ((data[1] << 8) | data[2]) % MAX_LABEL_WIDTH;
    const int height = 1 + ((data[3] << 8) | data[4]) % MAX_LABEL_HEIGHT;
    const int level = 1 + data[5] % 12;
    const std::span<const std::uint8_t> pixels(data + HEADER_BYTES, size - HEADER_BYTES);

    auto base = std::make_shared<QImage>(width, height, format);
    std::size_t next = 0;
    fill_pixels(*base, pixels, next, 0);
    const PrintPage first{PrintLabelRaster(QImage(*base))};

    // A later label: the first one's raster with its own band of rows.
    const int band_top = data[6] * height / 256;
    const int band_rows = 1 + data[7] * (height - band_top - 1) / 255;
    QImage band_rows_image(width, band_rows, format);
    fill_pixels(band_rows_image, pixels, next, data[8]);
    const PrintPage later{
        PrintLabelRaster(std::shared_ptr<const QImage>(base), {PrintLabelBand{band_top, band_rows_image}})};

    PdfPageEncoder encoder(level);
    check_encoded(encoder.encode(first), first);
    const PdfBatchReference reference(first);
    check_encoded(encoder.encode(later, reference), later);
    return 0;
}
