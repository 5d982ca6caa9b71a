#include "render/text_drawing.h"

#include "render/quarter_turns.h"
#include "render/raster_bounds.h"
#include "render/render_memo.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelvor {

namespace {

// The block starts at the canvas's top-left corner, so ink above, left of or beyond these sizes is
// cut off before the crop.
constexpr int ROTATED_TEXT_CANVAS_WIDTH = 2000;
constexpr int ROTATED_TEXT_CANVAS_HEIGHT = 1200;

// Text drawn the way the painter backend draws it: baseline at y + ascent.
void draw_line(QPainter& painter, const PrintFont& font, double x, double y, const QString& line)
{
    painter.setFont(font.font);
    const QFontMetricsF metrics(font.font);
    // drawText takes the baseline, while y is the ascender line, hence the added ascent.
    painter.drawText(QPointF(x, y + metrics.ascent()), line);
}

// Bounding box of the pixels that are not fully transparent.
TextInk alpha_bounds(const QImage& image, int origin_x, int origin_y)
{
    // Rows are read as QRgb, so the image must have a 32-bit format with alpha; both painters here
    // use ARGB32_Premultiplied.
    TextInk ink;
    const int width = image.width();
    const int height = image.height();
    int min_x = width, min_y = height, max_x = -1, max_y = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int first = 0;
        while (first < width && qAlpha(row[first]) == 0)
            ++first;
        if (first == width)
            continue;
        // Needs no lower bound: the row is known to hold an inked pixel at `first`, which stops
        // the search.
        int last = width - 1;
        while (qAlpha(row[last]) == 0)
            --last;
        min_x = std::min(min_x, first);
        max_x = std::max(max_x, last);
        min_y = std::min(min_y, y);
        // Rows are visited downwards, so the latest inked row is the lowest one.
        max_y = y;
    }
    if (max_x < 0)
        return ink;
    ink.any = true;
    // The box is moved to the caller's origin and its far sides made exclusive: with origin 24,
    // inked columns 26 to 40 give left 2 and right 17.
    ink.left = min_x - origin_x;
    ink.right = max_x + 1 - origin_x;
    ink.top = min_y - origin_y;
    ink.bottom = max_y + 1 - origin_y;
    return ink;
}

// A line's scratch image: the line at (pad, pad), with room for its whole ink.
struct Scratch {
    int pad = 0;
    int width = 0;
    int height = 0;
};

// The pixels `region` of the line's scratch image, painted alone: the line is
// moved by whole pixels, which leaves every pixel's coverage as it was.
QImage paint_scratch_region(const PrintFont& font, const QString& line, const Scratch& scratch, const QRect& region)
{
    QImage image(region.width(), region.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    // Shifts the line so that the region's corner lands on pixel (0, 0): with pad 24 and a region
    // starting at x = 100 the line starts at -76, and QPainter clips the rest.
    draw_line(painter, font, scratch.pad - region.x(), scratch.pad - region.y(), line);
    return image;
}

// Past this many pixels a scratch image is measured in bands: painting a big
// font's long line whole takes tens of milliseconds.
constexpr qint64 WHOLE_SCRATCH_PIXELS = 1 << 20;
// Bands are this many pixels deep; the outline's box is widened by BAND_MARGIN
// for the antialiasing and the hinting of the drawn glyphs.
constexpr int BAND_DEPTH = 16;
constexpr int BAND_MARGIN = 4;

// The ink found by painting only bands at the four edges of the box of the
// line's glyphs: from the outer side of the box inwards, band by band, until a band
// holds ink. Empty when the first band is inked at its outer edge (the box
// did not hold the ink) or no ink turns up: the caller paints the line whole.
std::optional<TextInk> banded_ink(const PrintFont& font, const QString& line, const Scratch& scratch)
{
    const QFontMetricsF metrics(font.font);
    const QPointF origin(scratch.pad, scratch.pad + metrics.ascent());
    // The glyphs' own boxes, kept by the font engine: far cheaper than the outline.
    const QRectF box = metrics.tightBoundingRect(line).translated(origin);
    // Nothing to search, as for a line of spaces.
    if (box.isEmpty())
        return std::nullopt;
    const QRect all(0, 0, scratch.width, scratch.height);
    // Floor and ceil round the box outwards before the margin is added, and the intersection keeps
    // the bands inside the scratch image, so both ways of measuring cut ink at the same borders.
    const QRect outer = QRect(QPoint(static_cast<int>(std::floor(box.left())) - BAND_MARGIN,
                                     static_cast<int>(std::floor(box.top())) - BAND_MARGIN),
                              QPoint(static_cast<int>(std::ceil(box.right())) + BAND_MARGIN,
                                     static_cast<int>(std::ceil(box.bottom())) + BAND_MARGIN)) &
                        all;
    // A box less than two bands wide or high is left to the whole painting.
    if (outer.isEmpty() || outer.width() < 2 * BAND_DEPTH || outer.height() < 2 * BAND_DEPTH)
        return std::nullopt;

    // Bands along one edge, from the outer side inwards; the first inked band
    // gives that edge's ink.
    enum class Edge { top, bottom, left, right };
    // Returns the edge in scratch pixels, exclusive for bottom and right. Nothing comes back when
    // the ink may continue outside the box or when no band holds any.
    const auto find_edge = [&](Edge edge) -> std::optional<int> {
        const bool rows = edge == Edge::top || edge == Edge::bottom;
        const int extent = rows ? outer.height() : outer.width();
        for (int offset = 0; offset < extent; offset += BAND_DEPTH) {
            // The last band may be thinner: an extent of 100 gives six bands of 16 and one of 4.
            const int depth = std::min(BAND_DEPTH, extent - offset);
            QRect band;
            switch (edge) {
            case Edge::top: band = QRect(outer.left(), outer.top() + offset, outer.width(), depth); break;
            case Edge::bottom:
                // QRect::bottom() is the last row itself, so 1 is added to get the exclusive end.
                // A box with top 10 and height 100 has bottom() 109, and its first band covers
                // rows 94 to 109.
                band = QRect(outer.left(), outer.bottom() + 1 - offset - depth, outer.width(), depth);
                break;
            case Edge::left: band = QRect(outer.left() + offset, outer.top(), depth, outer.height()); break;
            case Edge::right:
                band = QRect(outer.right() + 1 - offset - depth, outer.top(), depth, outer.height());
                break;
            }
            const TextInk ink = alpha_bounds(paint_scratch_region(font, line, scratch, band), 0, 0);
            if (!ink.any)
                continue;
            int at = 0;  // the inked row or column nearest the outer side, in scratch pixels
            bool at_outer_side = false;
            switch (edge) {
            case Edge::top: at = band.top() + ink.top; at_outer_side = ink.top == 0; break;
            case Edge::bottom: at = band.top() + ink.bottom; at_outer_side = ink.bottom == depth; break;
            case Edge::left: at = band.left() + ink.left; at_outer_side = ink.left == 0; break;
            case Edge::right: at = band.left() + ink.right; at_outer_side = ink.right == depth; break;
            }
            // Ink touching the border of the scratch image is no reason for doubt, since the whole
            // painting sees nothing beyond it either.
            const bool at_scratch_edge = rows ? (at == 0 || at == scratch.height) : (at == 0 || at == scratch.width);
            // Only the first band can raise this doubt. A later band borders on one already found
            // empty, so ink at its outer side is a true edge.
            if (offset == 0 && at_outer_side && !at_scratch_edge)
                return std::nullopt;
            return at;
        }
        return std::nullopt;
    };
    const std::optional<int> top = find_edge(Edge::top);
    // Each edge is sought only when the one before was found, so a failure skips the remaining
    // painting and a value in `right` proves that all four exist.
    const std::optional<int> bottom = top ? find_edge(Edge::bottom) : std::nullopt;
    const std::optional<int> left = bottom ? find_edge(Edge::left) : std::nullopt;
    const std::optional<int> right = left ? find_edge(Edge::right) : std::nullopt;
    if (!right)
        return std::nullopt;
    TextInk ink;
    ink.any = true;
    // Scratch pixels become offsets from the line's anchor, which lies at (pad, pad).
    ink.top = *top - scratch.pad;
    ink.bottom = *bottom - scratch.pad;
    ink.left = *left - scratch.pad;
    ink.right = *right - scratch.pad;
    return ink;
}

// Sizes the scratch image from the advance and the font height, with a pad on every side for
// glyphs that reach past them. At pixel size 20 the pad is 24, so an advance of 300.2 gives a
// width of 301 + 48 = 349.
Scratch line_scratch(const PrintFont& font, const QString& line, double advance)
{
    const QFontMetricsF metrics(font.font);
    Scratch scratch;
    scratch.pad = font.pixel_size + 4;
    // The cap keeps the conversion to qint64 defined for an enormous advance.
    const qint64 w = static_cast<qint64>(std::ceil(std::min(advance, 1e12))) + 2 * scratch.pad;
    const qint64 h = static_cast<qint64>(std::ceil(metrics.height())) + 2 * scratch.pad;
    // Checked on the 64-bit sizes, before they are narrowed to int below. The message quotes at
    // most 40 characters of the line and names the font's key when it has one.
    require_raster_within_bounds(w, h, "tekst „" + line.left(40).toStdString() + (line.size() > 40 ? "…" : "") + "”",
                                 font.key.empty() ? "ten tekst" : quoted_keys({font.key}) + " lub ten tekst");
    scratch.width = static_cast<int>(std::max<qint64>(1, w));
    scratch.height = static_cast<int>(std::max<qint64>(1, h));
    return scratch;
}

TextInk ink_painted_whole(const PrintFont& font, const QString& line, const Scratch& scratch)
{
    const QImage image = paint_scratch_region(font, line, scratch, QRect(0, 0, scratch.width, scratch.height));
    return alpha_bounds(image, scratch.pad, scratch.pad);
}

// The line's advance and ink, without the memo.
TextLineMeasure compute_text_line(const PrintFont& font, const QString& line)
{
    TextLineMeasure measure;
    const QFontMetricsF metrics(font.font);
    measure.advance = metrics.horizontalAdvance(line);
    if (line.isEmpty())
        return measure;
    const Scratch scratch = line_scratch(font, line, measure.advance);
    // The product is taken in 64 bits so that it can't overflow int. A scratch image of 1000 x
    // 1000 stays under the limit of 1048576 and is painted whole; one of 2000 x 600 is tried in
    // bands.
    if (static_cast<qint64>(scratch.width) * scratch.height > WHOLE_SCRATCH_PIXELS) {
        if (const std::optional<TextInk> ink = banded_ink(font, line, scratch)) {
            measure.ink = *ink;
            return measure;
        }
    }
    measure.ink = ink_painted_whole(font, line, scratch);
    return measure;
}

}  // namespace

// Goes past both the memo and the pixel limit, so the whole painting can be had for a line of any
// length the bounds check accepts.
TextInk text_ink_painted_whole(const PrintFont& font, const QString& line)
{
    if (line.isEmpty())
        return {};
    return ink_painted_whole(font, line, line_scratch(font, line, QFontMetricsF(font.font).horizontalAdvance(line)));
}

// Tries the bands even for a scratch image below the pixel limit. An empty result means "not
// sure", not "no ink".
std::optional<TextInk> text_ink_painted_in_bands(const PrintFont& font, const QString& line)
{
    if (line.isEmpty())
        return std::nullopt;
    return banded_ink(font, line, line_scratch(font, line, QFontMetricsF(font.font).horizontalAdvance(line)));
}

// There is always at least one line: an empty text gives one empty line, and "a\n" gives "a" and
// an empty line.
QStringList split_text_lines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != '\n' && c != '\r') {
            line.append(c);
            continue;
        }
        // Skips the second half of "\r\n", which would otherwise count as another break and add an
        // empty line.
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        lines.append(line);
        line.clear();
    }
    lines.append(line);
    return lines;
}

TextLineMeasure measure_text_line(const PrintFont& font, const QString& line)
{
    // The lambda borrows `font` and `line`, so it may only run during this call.
    if (RenderMemo* memo = RenderMemo::current())
        return memo->text_line(font, line, [&] { return compute_text_line(font, line); });
    return compute_text_line(font, line);
}

double text_width(const PrintFont& font, const QString& line)
{
    const TextLineMeasure m = measure_text_line(font, line);
    if (!m.ink.any)
        return m.advance;
    // Ink can widen the box but not narrow it: an advance of 50 with ink from -2 to 51 gives 53,
    // and ink from 3 to 45 still gives 50.
    const double left = std::min(0.0, static_cast<double>(m.ink.left));
    const double right = std::max(m.advance, static_cast<double>(m.ink.right));
    return right - left;
}

int text_ink_height(const PrintFont& font, const QString& line)
{
    const TextInk ink = measure_text_line(font, line).ink;
    return ink.any ? ink.bottom - ink.top : 0;
}

int text_ink_bottom(const PrintFont& font, const QString& line)
{
    const TextInk ink = measure_text_line(font, line).ink;
    return ink.any ? ink.bottom : 0;
}

void append_text(std::vector<DrawItem>& items, double x, double y, const QString& text, const QColor& color,
                 const PrintFont& font, const std::string& role)
{
    DrawItem item;
    item.kind = DrawKind::text;
    item.role = role;
    item.at = QPointF(x, y);
    item.color = color;
    item.text = text;
    item.font = font;
    items.push_back(std::move(item));
}

namespace {

// More than hinting and antialiasing move a glyph's drawn pixels beyond its outline.
double reach_margin(const PrintFont& font)
{
    return 4.0 + font.pixel_size / 16.0;
}

// The lines of a text, each `line_gap` below the previous one's ink; with
// `area`, only those that can show on it (see _draw_multiline_text_print_within).
double lay_out_lines(std::vector<DrawItem>& items, double x, double y, const QString& text, const QColor& color,
                     const PrintFont& font, int line_gap, const std::string& role, const QRectF* area)
{
    const QStringList lines = split_text_lines(text);
    if (area != nullptr) {
        // A line too long for any raster is the layout's fault, shown or not, as when it is measured.
        for (const QString& line : lines)
            require_text_line_within_bounds(font, line);
        // Every line starts at x: a text none of whose lines reaches the area's columns shows nothing.
        const bool beside = std::none_of(lines.begin(), lines.end(), [&](const QString& line) {
            const QRectF reach = text_line_reach(font, line, x, y);
            return reach.right() > area->left() && reach.left() < area->right();
        });
        if (beside)
            return y;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (area != nullptr) {
            if (y - font.pixel_size > area->bottom())
                break;  // no glyph reaches a font size above its ascender line
            if (text_line_reach(font, line, x, y).intersects(*area))
                append_text(items, x, y, line, color, font, role);
            if (i + 1 == lines.size())
                break;  // nothing below the last line needs its height
        } else {
            append_text(items, x, y, line, color, font, role);
        }
        y += text_ink_height(font, line) + line_gap;
    }
    return y;
}

}  // namespace

void require_text_line_within_bounds(const PrintFont& font, const QString& line)
{
    if (!line.isEmpty())
        (void)line_scratch(font, line, QFontMetricsF(font.font).horizontalAdvance(line));
}

QRectF text_line_reach(const PrintFont& font, const QString& line, double x, double y)
{
    const QFontMetricsF metrics(font.font);
    const double margin = reach_margin(font);
    return metrics.boundingRect(line).translated(x, y + metrics.ascent()).adjusted(-margin, -margin, margin, margin);
}

void draw_text_line_within(QPainter& painter, const PrintFont& font, double x, double y, const QString& line,
                           const QRectF& visible)
{
    const QFontMetricsF metrics(font.font);
    const QPointF baseline(x, y + metrics.ascent());
    // Most lines lie well inside: told by giving each character a font size
    // of width, so that the line is not laid out twice. Only a guess: where
    // it errs, the line is drawn whole.
    const double slack = reach_margin(font) + font.pixel_size / 2.0;
    const double guessed_width = static_cast<double>(line.size()) * font.pixel_size;
    if (visible.contains(QRectF(x - slack, y - slack, guessed_width + 2 * slack, metrics.height() + 2 * slack))) {
        painter.setFont(font.font);
        painter.drawText(baseline, line);
        return;
    }
    const QRectF reach = text_line_reach(font, line, x, y);
    if (!reach.intersects(visible))
        return;
    painter.setFont(font.font);
    // Cut only by the top or bottom edge (a band of rows), few glyphs could be dropped.
    if (reach.left() >= visible.left() && reach.right() <= visible.right()) {
        painter.drawText(baseline, line);
        return;
    }
    // A big font's glyphs are filled as outlines, which costs for each one
    // drawn, on the image or not; the ones that can't show beside it are dropped.
    QTextLayout layout(line, font.font, painter.device());
    layout.beginLayout();
    QTextLine text_line = layout.createLine();
    layout.endLayout();
    if (!text_line.isValid())
        return;
    const QPointF origin(x, y + metrics.ascent() - text_line.ascent());
    const double margin = reach_margin(font);
    for (QGlyphRun run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        QList<quint32> kept_glyphs;
        QList<QPointF> kept_positions;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QRectF glyph = raw.boundingRect(glyphs[i]).translated(origin + positions[i]);
            if (glyph.adjusted(-margin, -margin, margin, margin).intersects(visible)) {
                kept_glyphs.push_back(glyphs[i]);
                kept_positions.push_back(positions[i]);
            }
        }
        if (kept_glyphs.isEmpty())
            continue;
        run.setGlyphIndexes(kept_glyphs);
        run.setPositions(kept_positions);
        painter.drawGlyphRun(origin, run);
    }
}

double _draw_multiline_text_print(std::vector<DrawItem>& items, double x, double y, const QString& text,
                                  const QColor& color, const PrintFont& font, int line_gap, const std::string& role)
{
    return lay_out_lines(items, x, y, text, color, font, line_gap, role, nullptr);
}

void _draw_multiline_text_print_within(std::vector<DrawItem>& items, const QRectF& area, double x, double y,
                                       const QString& text, const QColor& color, const PrintFont& font,
                                       int line_gap, const std::string& role)
{
    lay_out_lines(items, x, y, text, color, font, line_gap, role, &area);
}

// One distance serves the whole block, whatever ink its lines have, so the lines stay evenly
// spaced and empty ones keep their place.
int text_block_line_spacing(const PrintFont& font, int spacing)
{
    return text_ink_bottom(font, "A") + spacing;
}

void append_text_block(std::vector<DrawItem>& items, double anchor_x, double y, const QString& text,
                       const QColor& color, const PrintFont& font, TextAlign align, int spacing,
                       const std::string& role)
{
    const QStringList lines = split_text_lines(text);
    const QFontMetricsF metrics(font.font);
    double widest = 0.0;
    // The block's width is the largest pen advance; ink that overhangs it is not counted.
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // With a widest line of 60 and an anchor of 100 the block starts at 100, 70 or 40 for left,
    // center and right.
    double left = anchor_x;
    if (align == TextAlign::center)
        left -= widest / 2.0;
    else if (align == TextAlign::right)
        left -= widest;
    // A single line needs no distance, which saves measuring "A".
    const int line_spacing = lines.size() > 1 ? text_block_line_spacing(font, spacing) : 0;
    for (qsizetype i = 0; i < lines.size(); ++i)
        append_text(items, left, y + static_cast<double>(i) * line_spacing, lines[i], color, font, role);
}

namespace {

// The block drawn on its canvas and cropped, without the memo.
QImage compute_text_block_ink(const QString& text, const QColor& color, const PrintFont& font, int spacing)
{
    QImage canvas(ROTATED_TEXT_CANVAS_WIDTH, ROTATED_TEXT_CANVAS_HEIGHT, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The scope ends the painter before the canvas is read and copied below.
        std::vector<DrawItem> lines;
        append_text_block(lines, 0, 0, text, color, font, TextAlign::left, spacing, "");
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(color);
        for (const DrawItem& line : lines)
            draw_line(painter, font, line.at.x(), line.at.y(), line.text);
    }
    const TextInk ink = alpha_bounds(canvas, 0, 0);
    if (!ink.any)
        return {};
    // The crop is a copy of its own, so the big canvas is freed on return.
    return canvas.copy(ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage render_text_block_to_ink(const QString& text, const QColor& color, const PrintFont& font, int spacing)
{
    // Colour and spacing go into the lookup as well, because they change the pixels of the block.
    if (RenderMemo* memo = RenderMemo::current())
        return memo->ink_block(text, color, font, spacing,
                               [&] { return compute_text_block_ink(text, color, font, spacing); });
    return compute_text_block_ink(text, color, font, spacing);
}

// The text, colour and font stay on the item beside the image, though its kind makes it a picture.
DrawItem turned_text_item(int x, int y, const QString& text, const QColor& color, const PrintFont& font, QImage image,
                          const std::string& role)
{
    DrawItem item;
    item.kind = DrawKind::image;
    item.role = role;
    item.at = QPointF(x, y);
    item.color = color;
    item.text = text;
    item.font = font;
    item.image = std::move(image);
    return item;
}

void _draw_rotated_text_print(std::vector<DrawItem>& items, int x, int y, const QString& text, const QColor& color,
                              const PrintFont& font, int rotation, const std::string& role)
{
    // Cropping comes before turning, so (x, y) is the corner of the turned ink and not of an empty
    // margin. A text without ink adds no item.
    const QImage ink = render_text_block_to_ink(text, color, font);
    if (ink.isNull())
        return;
    items.push_back(turned_text_item(x, y, text, color, font, _rotate_image_by_quadrants(ink, rotation), role));
}

}  // namespace zelvor
