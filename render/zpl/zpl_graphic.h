#pragma once
// One-bit pictures at the printer's dots and their ^GFA fields (Z64: zlib
// deflated, base64, and the CRC the printer checks before it takes the field).

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

// Rows of whole bytes, the leftmost dot in the highest bit; 1 is a black dot.
struct OneBitPicture {
    int width = 0;
    int height = 0;
    int row_bytes = 0;
    std::vector<std::uint8_t> bits;

    OneBitPicture() = default;
    OneBitPicture(int w, int h);
    bool black(int x, int y) const;
    void set_black(int x, int y);
};

// Below this luminance (0 to 255) a pixel prints black: a threshold, not a
// dither, so that text edges and lines stay crisp.
inline constexpr int ZPL_BLACK_BELOW = 128;

// The zlib stream's level: a picture is mostly runs of white, which the higher
// levels pack only a few per cent smaller at twice the time.
inline constexpr int ZPL_PICTURE_COMPRESSION_LEVEL = 4;

// The image (any format) thresholded at ZPL_BLACK_BELOW.
OneBitPicture threshold_one_bit(const QImage& image);

// CRC-16/XMODEM (polynomial 0x1021, start 0, no reflection).
std::uint16_t crc16_xmodem(std::string_view bytes);
std::string base64_text(const std::uint8_t* data, std::size_t size);

// "^GFA,b,b,r,:Z64:…:CRC": b the picture's bytes, r its row bytes, then the
// zlib stream in base64 and the CRC-16/XMODEM of that base64 text (4 hex digits).
std::string zpl_graphic_field(const OneBitPicture& picture);

// The guide documents ^GFA byte counts of 1 to 99,999 (and sets others to the
// nearest limit), while a whole label at 300 dpi is some 560,000 bytes.
inline constexpr int ZPL_MAX_GRAPHIC_BYTES = 99'999;

// The rows of one band of a picture with rows `row_bytes` long: as many as
// ZPL_MAX_GRAPHIC_BYTES holds, at least one.
int zpl_graphic_band_rows(int row_bytes);

// The picture placed with its top-left dot at (x, y), as bands of
// zpl_graphic_band_rows rows from the top, each "^FOx,y^GFA…^FS" and a line
// break; bands without a black dot are left out.
std::string zpl_graphic_fields(const OneBitPicture& picture, int x, int y);

}  // namespace zelvor
