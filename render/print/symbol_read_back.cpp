/*
 * Checks a painted label by decoding its symbols from the pixels and comparing them with the data
 * they should carry. read_back_label_symbols chooses the symbols; for each, read_back_symbol
 * locates the box through its draw item, has box_band cut thin upright bands from the raster and
 * passes them to decode_band, which runs ZXing. The first band that fails or differs throws a
 * UserError naming pallet and symbol, so a returned count means that all chosen symbols were read
 * in every band. The drawing supplies only positions and sizes here, so item images may be dropped
 * beforehand.
 */
#include "render/print/symbol_read_back.h"

#include "core/gs1_element_strings.h"
#include "core/user_error.h"
#include "render/quarter_turns.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace zelvor {

namespace {

// A whole symbol box costs the decoder some 15 ms, a band of a few rows under
// one; three bands that must agree keep the check independent and cheap.
constexpr int BAND_ROWS = 4;
// Fractions of the symbol's own height, not of the box's.
constexpr std::array<double, 3> BAND_POSITIONS = {0.25, 0.5, 0.75};

struct Decoded {
    std::string identifier;
    std::string text;
};

std::optional<Decoded> decode_band(const QImage& band)
{
    const QImage gray = band.convertToFormat(QImage::Format_Grayscale8);
    // The view only points into `gray`, which must therefore outlive the read. The stride is
    // passed because QImage pads its rows to four bytes.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code128);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return std::nullopt;
    Decoded decoded;
    decoded.identifier = result.symbologyIdentifier();
    // Code 128 carries single bytes; the reader hands them back as Latin-1.
    for (const unsigned char byte : result.bytes())
        decoded.text.push_back(static_cast<char>(byte));
    return decoded;
}

// Rows [top, top + rows) across the whole box, cut from the label where the box
// was pasted with its quarter turn, and turned back so that the bars stand upright.
QImage box_band(const PrintLabelRaster& raster, QPoint at, const PrintedSymbol& s, int top, int rows)
{
    const int w = s.box_width;
    const int h = s.box_height;
    QRect in_pasted;
    // At 90 the upright top edge lies on the left, at 270 on the right, so upright rows become
    // columns. With h = 240, top = 68 and rows = 4, the band starts at column 68 for 90, and at
    // 240 - 68 - 4 = 168 for 270 (as a column) and 180 (as a row).
    switch (s.rotation) {
    case 90:
        in_pasted = QRect(top, 0, rows, w);
        break;
    case 180:
        in_pasted = QRect(0, h - top - rows, w, rows);
        break;
    case 270:
        in_pasted = QRect(h - top - rows, 0, rows, w);
        break;
    default:
        in_pasted = QRect(0, top, w, rows);
        break;
    }
    // Parts of the box beyond the label read as paper, as they would print.
    const QRect wanted = in_pasted.translated(at);
    QImage cut(wanted.size(), QImage::Format_RGB888);
    cut.fill(Qt::white);
    // For a box wholly off the label this is an empty rectangle with its bottom above its top, so
    // the loop copies nothing and the band stays white.
    const QRect inside = wanted.intersected(QRect(0, 0, raster.width(), raster.height()));
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        raster.copy_rgb(y, inside.left(), inside.width(),
                        cut.scanLine(y - wanted.top()) + (inside.left() - wanted.left()) * 3);
    // The rest of the full turn undoes the pasted one: 90 + 270 = 360.
    return s.rotation == 0 ? cut : _rotate_image_by_quadrants(cut, 360 - s.rotation);
}

std::string printable(const std::string& text)
{
    std::string out;
    // The group separator has no visible glyph, so the error message spells it out.
    for (const char c : text)
        out += c == '\x1D' ? std::string("<GS>") : std::string(1, c);
    return out;
}

std::string label_name(const GeneratedLabel& label)
{
    return "Etykieta palety " + std::to_string(label.pallet_no);
}

void read_back_symbol(const LabelDrawing& drawing, const PrintLabelRaster& raster, const GeneratedLabel& label,
                      const PrintedSymbol& s)
{
    const std::string who = label_name(label) + ", kod „" + s.name + "”: ";
    const DrawItem* item = drawing.find(s.role);
    if (item == nullptr || s.box_width <= 0 || s.box_height <= 0 || s.symbol_height <= 0)
        throw UserError(who + "nie ma go na wydruku, nie można go odczytać.");
    const QPoint at = item->at.toPoint();
    // Takes the symbol as centred vertically in its box; one taller than the box starts at row 0.
    const int symbol_top = std::max(0, (s.box_height - s.symbol_height) / 2);
    const int rows = std::min(BAND_ROWS, s.symbol_height);
    const std::string expected = gs1_read_back_text(s.element_string);
    for (const double position : BAND_POSITIONS) {
        // Centres the band on the position and keeps it inside the symbol. Box 240, symbol 200:
        // symbol_top is 20, and at 0.25 top = 20 + 50 - 2 = 68. A symbol of 3 rows gives rows = 3
        // and the same band three times.
        const int top = std::clamp(symbol_top + static_cast<int>(s.symbol_height * position) - rows / 2, symbol_top,
                                   symbol_top + s.symbol_height - rows);
        const std::optional<Decoded> decoded = decode_band(box_band(raster, at, s, top, rows));
        if (!decoded)
            throw UserError(who + "nie daje się odczytać z wydruku.");
        // The text alone is not enough: ]C1 marks Code 128 with FNC1 in first position, as GS1-128
        // requires, while plain Code 128 reports another identifier.
        if (decoded->identifier != "]C1" || decoded->text != expected)
            throw UserError(who + "odczytano „" + printable(decoded->text) + "” (" + decoded->identifier +
                            ") zamiast „" + printable(expected) + "” (]C1).");
    }
}

}  // namespace

bool is_per_pallet_symbol(const PrintedSymbol& symbol, const GeneratedLabel& label)
{
    if (symbol.name == "SSCC")
        return true;
    // The emptiness test must come first, because find with an empty string matches at 0 and would
    // make every symbol per-pallet.
    return !label.sscc_raw.empty() && symbol.element_string.find(label.sscc_raw) != std::string::npos;
}

// Each FNC1 marker becomes the one GS byte a reader reports for it, so 10AB, marker, 21X turns
// into 10AB, 0x1D, 21X.
std::string gs1_read_back_text(const std::string& element_string)
{
    std::string text;
    for (std::size_t i = 0; i < element_string.size(); ++i) {
        if (element_string.compare(i, FNC1_MARKER.size(), FNC1_MARKER) == 0) {
            text.push_back('\x1D');
            // Stops on the marker's last character, as the loop's own increment steps past it.
            i += FNC1_MARKER.size() - 1;
        } else {
            text.push_back(element_string[i]);
        }
    }
    return text;
}

int read_back_label_symbols(const LabelDrawing& drawing, const PrintLabelRaster& painted, const GeneratedLabel& label,
                            bool with_batch_symbols)
{
    // Done once per label, ahead of the loop, so that the bands of all its symbols are copied from
    // the same rows.
    const PrintLabelRaster raster = painted.with_rgb_rows();
    int read = 0;
    for (const PrintedSymbol& s : drawing.symbols) {
        if (!with_batch_symbols && !is_per_pallet_symbol(s, label))
            continue;
        read_back_symbol(drawing, raster, label, s);
        ++read;
    }
    return read;
}

}  // namespace zelvor
