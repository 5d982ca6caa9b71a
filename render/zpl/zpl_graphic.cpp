#include "render/zpl/zpl_graphic.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <cstring>
#include <new>

namespace zelvor {

OneBitPicture::OneBitPicture(int w, int h)
    : width(w), height(h), row_bytes((w + 7) / 8),
      bits(static_cast<std::size_t>(row_bytes) * static_cast<std::size_t>(h), 0)
{
}

bool OneBitPicture::black(int x, int y) const
{
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(row_bytes) +
                           static_cast<std::size_t>(x / 8);
    return (bits[at] & (0x80 >> (x % 8))) != 0;
}

void OneBitPicture::set_black(int x, int y)
{
    const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(row_bytes) +
                           static_cast<std::size_t>(x / 8);
    bits[at] = static_cast<std::uint8_t>(bits[at] | (0x80 >> (x % 8)));
}

namespace {

bool dark(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Integer Rec. 601 luminance, the weights summing to 256.
    return ((77u * r + 150u * g + 29u * b) >> 8) < static_cast<unsigned>(ZPL_BLACK_BELOW);
}

// Eight pixels of an RGB32 row as one byte; a run of white (most of a label) costs one test.
std::uint8_t eight_rgb32(const QRgb* pixel, int count)
{
    QRgb not_white = 0;
    for (int i = 0; i < count; ++i)
        not_white |= ~pixel[i] & 0xFFFFFFu;
    if (not_white == 0)
        return 0;
    unsigned byte = 0;
    for (int i = 0; i < count; ++i)
        byte = (byte << 1) | (dark(static_cast<std::uint8_t>(qRed(pixel[i])), static_cast<std::uint8_t>(qGreen(pixel[i])),
                                   static_cast<std::uint8_t>(qBlue(pixel[i])))
                                  ? 1u
                                  : 0u);
    return static_cast<std::uint8_t>(byte << (8 - count));
}

}  // namespace

OneBitPicture threshold_one_bit(const QImage& image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    OneBitPicture picture(width, height);
    const int whole = width / 8 * 8;
    const auto row_bytes = static_cast<std::size_t>(picture.row_bytes);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        std::uint8_t* out = picture.bits.data() + static_cast<std::size_t>(y) * row_bytes;
        // Rows that repeat the one above (between a frame's top and bottom lines, most do) are copied.
        if (y > 0 && std::memcmp(row, rgb.constScanLine(y - 1), static_cast<std::size_t>(width) * sizeof(QRgb)) == 0) {
            std::memcpy(out, out - row_bytes, row_bytes);
            continue;
        }
        for (int x0 = 0; x0 < whole; x0 += 8)
            *out++ = eight_rgb32(row + x0, 8);
        if (whole < width)
            *out = eight_rgb32(row + whole, width - whole);
    }
    return picture;
}

std::uint16_t crc16_xmodem(std::string_view bytes)
{
    static const std::array<std::uint16_t, 256> table = [] {
        std::array<std::uint16_t, 256> t{};
        for (unsigned n = 0; n < 256; ++n) {
            unsigned crc = n << 8;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
            t[n] = static_cast<std::uint16_t>(crc & 0xFFFF);
        }
        return t;
    }();
    unsigned crc = 0;
    for (const char c : bytes)
        crc = ((crc << 8) ^ table[((crc >> 8) ^ static_cast<unsigned char>(c)) & 0xFF]) & 0xFFFF;
    return static_cast<std::uint16_t>(crc);
}

std::string base64_text(const std::uint8_t* data, std::size_t size)
{
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned v = (unsigned{data[i]} << 16) | (unsigned{data[i + 1]} << 8) | data[i + 2];
        text += ALPHABET[(v >> 18) & 63];
        text += ALPHABET[(v >> 12) & 63];
        text += ALPHABET[(v >> 6) & 63];
        text += ALPHABET[v & 63];
    }
    if (i < size) {
        const unsigned v = (unsigned{data[i]} << 16) | (i + 1 < size ? unsigned{data[i + 1]} << 8 : 0u);
        text += ALPHABET[(v >> 18) & 63];
        text += ALPHABET[(v >> 12) & 63];
        text += i + 1 < size ? ALPHABET[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

namespace {

// The ^GFA field of `size` bytes of rows `row_bytes` long.
std::string graphic_field(const std::uint8_t* bits, std::size_t size, int row_bytes)
{
    // One compressor per thread: making one costs more than a small picture's compression.
    thread_local const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(ZPL_PICTURE_COMPRESSION_LEVEL), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), size));
    const std::size_t packed_size = libdeflate_zlib_compress(compressor.get(), bits, size, packed.data(), packed.size());
    if (packed_size == 0)
        throw std::bad_alloc();  // never with the bound's room
    const std::string encoded = base64_text(packed.data(), packed_size);
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", static_cast<unsigned>(crc16_xmodem(encoded)));
    const std::string count = std::to_string(size);
    return "^GFA," + count + "," + count + "," + std::to_string(row_bytes) + ",:Z64:" + encoded + ":" + crc;
}

}  // namespace

std::string zpl_graphic_field(const OneBitPicture& picture)
{
    return graphic_field(picture.bits.data(), picture.bits.size(), picture.row_bytes);
}

int zpl_graphic_band_rows(int row_bytes)
{
    return std::max(1, ZPL_MAX_GRAPHIC_BYTES / std::max(1, row_bytes));
}

std::string zpl_graphic_fields(const OneBitPicture& picture, int x, int y)
{
    std::string fields;
    const auto row_bytes = static_cast<std::size_t>(picture.row_bytes);
    const int band_rows = zpl_graphic_band_rows(picture.row_bytes);
    for (int top = 0; top < picture.height; top += band_rows) {
        const int rows = std::min(band_rows, picture.height - top);
        const std::uint8_t* bits = picture.bits.data() + static_cast<std::size_t>(top) * row_bytes;
        const std::size_t size = static_cast<std::size_t>(rows) * row_bytes;
        if (std::all_of(bits, bits + size, [](std::uint8_t byte) { return byte == 0; }))
            continue;  // a white band prints nothing
        fields += "^FO" + std::to_string(x) + "," + std::to_string(y + top) + graphic_field(bits, size, picture.row_bytes) +
                  "^FS\n";
    }
    return fields;
}

}  // namespace zelvor
