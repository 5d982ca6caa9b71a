#include "render/text_drawing.h"

#include "render/quarter_turns.h"
#include "render/raster_bounds.h"
#include "render/render_memo.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelvor {

namespace {

constexpr int ROTATED_TEXT_CANVAS_WIDTH = 2000;
constexpr int ROTATED_TEXT_CANVAS_HEIGHT = 1200;

// Text drawn the way the painter backend draws it: baseline at y + ascent.
void draw_line(QPainter& painter, const PrintFont& font, double x, double y, const QString& line)
{
    painter.setFont(font.font);
    const QFontMetricsF metrics(font.font);
    painter.drawText(QPointF(x, y + metrics.ascent()), line);
}

// Bounding box of the pixels that are not fully transparent.
TextInk alpha_bounds(const QImage& image, int origin_x, int origin_y)
{
    TextInk ink;
    int min_x = image.width(), min_y = image.height(), max_x = -1, max_y = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
        }
    }
    if (max_x < 0)
        return ink;
    ink.any = true;
    ink.left = min_x - origin_x;
    ink.right = max_x + 1 - origin_x;
    ink.top = min_y - origin_y;
    ink.bottom = max_y + 1 - origin_y;
    return ink;
}

// The line painted on a scratch image and scanned for ink, without the memo.
TextLineMeasure compute_text_line(const PrintFont& font, const QString& line)
{
    TextLineMeasure measure;
    const QFontMetricsF metrics(font.font);
    measure.advance = metrics.horizontalAdvance(line);
    if (line.isEmpty())
        return measure;
    const int pad = font.pixel_size + 4;
    const qint64 w = static_cast<qint64>(std::ceil(std::min(measure.advance, 1e12))) + 2 * pad;
    const qint64 h = static_cast<qint64>(std::ceil(metrics.height())) + 2 * pad;
    require_raster_within_bounds(w, h, "tekst „" + line.left(40).toStdString() + (line.size() > 40 ? "…" : "") + "”",
                                 font.key.empty() ? "ten tekst" : quoted_keys({font.key}) + " lub ten tekst");
    QImage scratch(static_cast<int>(std::max<qint64>(1, w)), static_cast<int>(std::max<qint64>(1, h)),
                   QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(Qt::black);
        draw_line(painter, font, pad, pad, line);
    }
    measure.ink = alpha_bounds(scratch, pad, pad);
    return measure;
}

}  // namespace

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
    if (RenderMemo* memo = RenderMemo::current())
        return memo->text_line(font, line, [&] { return compute_text_line(font, line); });
    return compute_text_line(font, line);
}

double text_width(const PrintFont& font, const QString& line)
{
    const TextLineMeasure m = measure_text_line(font, line);
    if (!m.ink.any)
        return m.advance;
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

double _draw_multiline_text_print(std::vector<DrawItem>& items, double x, double y, const QString& text,
                                  const QColor& color, const PrintFont& font, int line_gap, const std::string& role)
{
    for (const QString& line : split_text_lines(text)) {
        append_text(items, x, y, line, color, font, role);
        y += text_ink_height(font, line) + line_gap;
    }
    return y;
}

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
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    double left = anchor_x;
    if (align == TextAlign::center)
        left -= widest / 2.0;
    else if (align == TextAlign::right)
        left -= widest;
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
    return canvas.copy(ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QImage render_text_block_to_ink(const QString& text, const QColor& color, const PrintFont& font, int spacing)
{
    if (RenderMemo* memo = RenderMemo::current())
        return memo->ink_block(text, color, font, spacing,
                               [&] { return compute_text_block_ink(text, color, font, spacing); });
    return compute_text_block_ink(text, color, font, spacing);
}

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
    const QImage ink = render_text_block_to_ink(text, color, font);
    if (ink.isNull())
        return;
    items.push_back(turned_text_item(x, y, text, color, font, _rotate_image_by_quadrants(ink, rotation), role));
}

}  // namespace zelvor
