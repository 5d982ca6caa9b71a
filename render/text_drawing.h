#pragma once
// Text on print rasters: measuring by the drawn pixels, multi-line text, text
// blocks and turned text. Each call appends draw items; nothing is painted here.

#include "render/draw_items.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace zelvor {

// Where one line's ink lies relative to its anchor (left edge, ascender line),
// right and bottom exclusive; `any` is false for a line without ink.
struct TextInk {
    bool any = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TextLineMeasure {
    double advance = 0.0;  // pen advance of the line
    TextInk ink;
};

TextLineMeasure measure_text_line(const PrintFont& font, const QString& line);

// The two ways the ink is found, which must always agree: the line painted
// whole on a scratch image, and (for a big scratch image) only bands at the
// edges of its outline, which gives nothing when it can't be sure.
TextInk text_ink_painted_whole(const PrintFont& font, const QString& line);
std::optional<TextInk> text_ink_painted_in_bands(const PrintFont& font, const QString& line);
// Width of the line's bounding box: its advance and its ink together.
double text_width(const PrintFont& font, const QString& line);
// From the highest to the lowest drawn pixel row; 0 for a line without ink.
int text_ink_height(const PrintFont& font, const QString& line);
// Offset of the lowest drawn pixel row's lower edge below the ascender line; 0 without ink.
int text_ink_bottom(const PrintFont& font, const QString& line);

// Lines of a text, split at "\r\n", "\n" and "\r".
QStringList split_text_lines(const QString& text);

// UserError naming the font's key (as measuring the line raises it) when the
// line is too long for any raster; found from the font, without painting.
void require_text_line_within_bounds(const PrintFont& font, const QString& line);

// Where a line's ink can lie when drawn with its left edge at x and its
// ascender line at y: its glyphs' outlines, widened by more than hinting and
// antialiasing move the drawn pixels. Taken from the font, without painting.
QRectF text_line_reach(const PrintFont& font, const QString& line, double x, double y);

// Paints one line (left edge at x, ascender line at y) as QPainter::drawText
// does, but only what can show in `visible` (the painter's coordinates): a line
// wholly outside is not drawn, and of a line across its left or right edge only
// the glyphs that reach into it are, each where the whole line puts it.
void draw_text_line_within(QPainter& painter, const PrintFont& font, double x, double y, const QString& line,
                           const QRectF& visible);

// One line of text, left edge at x and ascender line at y.
void append_text(std::vector<DrawItem>& items, double x, double y, const QString& text, const QColor& color,
                 const PrintFont& font, const std::string& role);

// Lines split at line breaks; after each line the next starts lower by that
// line's ink height plus `line_gap` (an empty line adds the gap only).
// Returns the y below the last line.
double _draw_multiline_text_print(std::vector<DrawItem>& items, double x, double y, const QString& text,
                                  const QColor& color, const PrintFont& font, int line_gap = 4,
                                  const std::string& role = "text");
// The same lines, but only those that can show on `area` (the label): a line
// whose reach misses it is left out, and so is every line from one whose
// ascender line lies a font size below it on (lines only go down). Lines are
// measured only where a later one's place needs it: none after the last, none
// of a text that lies beside the area.
void _draw_multiline_text_print_within(std::vector<DrawItem>& items, const QRectF& area, double x, double y,
                                       const QString& text, const QColor& color, const PrintFont& font,
                                       int line_gap, const std::string& role);

enum class TextAlign { left, center, right };

// Distance between the lines of a text block: the ink bottom of "A" below the
// ascender line plus `spacing`.
int text_block_line_spacing(const PrintFont& font, int spacing = 4);

// A block of lines placed by its widest line: anchor_x is its left edge, middle
// or right edge; every line starts at the block's left edge.
void append_text_block(std::vector<DrawItem>& items, double anchor_x, double y, const QString& text,
                       const QColor& color, const PrintFont& font, TextAlign align, int spacing,
                       const std::string& role);

// The text block drawn at (0, 0) on a transparent canvas of 2000 x 1200 pixels,
// cropped to its ink; a null image when nothing is drawn.
QImage render_text_block_to_ink(const QString& text, const QColor& color, const PrintFont& font, int spacing = 4);

// The draw item of a text already rendered (and turned) into `image`.
DrawItem turned_text_item(int x, int y, const QString& text, const QColor& color, const PrintFont& font, QImage image,
                          const std::string& role);

// Turned text: the ink-cropped block turned by quarter turns (another angle
// leaves it unturned) with its top-left corner at (x, y).
void _draw_rotated_text_print(std::vector<DrawItem>& items, int x, int y, const QString& text, const QColor& color,
                              const PrintFont& font, int rotation, const std::string& role = "text");

}  // namespace zelvor
