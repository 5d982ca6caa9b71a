#pragma once
// A small ZPL II reader for the tests: splits a job into its formats and
// commands, reads ^BC fields back into Code 128 symbol values and element
// strings, and unpacks ^GFA Z64 pictures (base64, CRC, zlib). It knows only
// what the formats use and fails loudly on anything else.

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvor::zpl_test {

struct Command {
    std::string name;  // "^XA", "^FO", "~SD", …
    std::string args;  // the text after the name up to the next command
};

// Commands of a job, in order; line breaks between commands are dropped.
std::vector<Command> read_commands(const std::string& job);
// The formats of a job: each ^XA … ^XZ as its commands (without ^XA and ^XZ).
std::vector<std::vector<Command>> read_formats(const std::string& job);

struct BarcodeField {
    int x = 0, y = 0;        // ^FO
    int module_dots = 0;     // the last ^BY before it
    char orientation = 0;    // ^BC's first parameter
    int height = 0;
    bool interpretation_line = true;
    std::string raw_data;    // between ^FD and ^FS as sent
    bool hex = false;        // ^FH_ was given
    std::vector<int> values; // start, data values, check and stop as the printer computes them
    std::string text;        // zxing's reading of the bars of `values`: FNC1 after the first as GS (0x1D)
    bool fnc1_first = false; // the first data value is FNC1 (a GS1-128 symbol)
};

struct GraphicField {
    int x = 0, y = 0;
    int total_bytes = 0;
    int row_bytes = 0;
    bool crc_ok = false;
    std::vector<std::uint8_t> bits;  // inflated; empty when it didn't inflate to total_bytes
    int width() const { return row_bytes * 8; }
    int height() const { return row_bytes > 0 ? total_bytes / row_bytes : 0; }
    bool black(int px, int py) const;
};

struct Format {
    std::optional<int> print_width, label_length, copies, darkness;
    std::optional<std::string> speed;
    std::optional<std::string> character_set;  // ^CI's argument
    bool home_zero = false; // ^LH0,0
    std::vector<BarcodeField> barcodes;
    std::vector<GraphicField> graphics;
    std::vector<std::string> unknown;  // commands the reader doesn't know
};

// The fields of one format; ADD_FAILURE for a ^BC field whose data breaks the rules of mode N.
Format read_format(const std::vector<Command>& commands);

// The ^BC data decoded as the printer does in mode N: ^FH escapes first, then
// the guide's invocation codes (">0" value 30, "><" value 62, ...) into
// symbol values, whose bars are drawn and read by zxing. ADD_FAILURE and empty
// values for data that isn't valid.
void decode_barcode_data(BarcodeField& field);

// The symbol's bars as the printer draws them, unturned: one module_dots wide
// column per module, `height` rows, with `quiet` modules of white on each side.
QImage draw_barcode_bars(const BarcodeField& field, int quiet_modules);

// The picture that the bands of `format` at column `x` draw on rows [y, y +
// height): each band a ^GFA of at most 99,999 bytes with a good CRC (else
// ADD_FAILURE), rows without a band white. Bands elsewhere are left alone.
GraphicField picture_from_bands(const Format& format, int x, int y, int height);
// How many ^GFA fields of `format` start at column `x`.
int bands_at(const Format& format, int x);

// A picture as a Format_Grayscale8 image, black 0, white 255, `width()` wide.
QImage graphic_image(const GraphicField& field);

}  // namespace zelvor::zpl_test
