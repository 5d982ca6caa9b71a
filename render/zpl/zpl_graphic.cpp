#include "render/zpl/zpl_graphic.h"

#include <zlib.h>

#include <array>
#include <cstdio>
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

OneBitPicture threshold_one_bit(const QImage& image)
{
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    OneBitPicture picture(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* pixel = rgb.constScanLine(y);
        std::uint8_t* out = picture.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.row_bytes);
        for (int x0 = 0; x0 < rgb.width(); x0 += 8) {
            const int end = std::min(rgb.width(), x0 + 8);
            unsigned byte = 0;
            for (int x = x0; x < end; ++x, pixel += 3) {
                // Integer Rec. 601 luminance, the weights summing to 256.
                const unsigned luminance = (77u * pixel[0] + 150u * pixel[1] + 29u * pixel[2]) >> 8;
                byte = (byte << 1) | (luminance < static_cast<unsigned>(ZPL_BLACK_BELOW) ? 1u : 0u);
            }
            byte <<= (8 - (end - x0));
            *out++ = static_cast<std::uint8_t>(byte);
        }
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

std::string zpl_graphic_field(const OneBitPicture& picture)
{
    uLongf packed_size = compressBound(static_cast<uLong>(picture.bits.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, picture.bits.data(), static_cast<uLong>(picture.bits.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc();  // compress2 fails only for want of memory when the bound is given
    const std::string encoded = base64_text(packed.data(), packed_size);
    char crc[8];
    std::snprintf(crc, sizeof crc, "%04X", static_cast<unsigned>(crc16_xmodem(encoded)));
    const std::string count = std::to_string(picture.bits.size());
    return "^GFA," + count + "," + count + "," + std::to_string(picture.row_bytes) + ",:Z64:" + encoded + ":" + crc;
}

}  // namespace zelvor
