#include "render/preview/preview_paint.h"

#include "render/print_fonts.h"

#include <QFontMetrics>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zelvor {

namespace {

int pixel(double v)
{
    return static_cast<int>(std::floor(v));
}

// Inclusive corners.
void fill_span(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& color)
{
    if (x2 < x1 || y2 < y1)
        return;
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
}

bool visible(const QColor& color)
{
    return color.isValid() && color.alpha() != 0;
}

// Fill inside the corners (right and bottom edges left out), then the outline
// centred on the edges, both edges included, as the canvas draws a rectangle.
void paint_rectangle(QPainter& painter, const PreviewItem& item)
{
    int x1 = pixel(item.at.x()), y1 = pixel(item.at.y());
    int x2 = pixel(item.to.x()), y2 = pixel(item.to.y());
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    if (visible(item.fill))
        fill_span(painter, x1, y1, x2 - 1, y2 - 1, item.fill);
    if (!visible(item.outline))
        return;
    const int w = std::max(1, item.width);
    const int before = w / 2;
    fill_span(painter, x1 - before, y1 - before, x2 - before + w - 1, y1 - before + w - 1, item.outline);
    fill_span(painter, x1 - before, y2 - before, x2 - before + w - 1, y2 - before + w - 1, item.outline);
    fill_span(painter, x1 - before, y1 - before, x1 - before + w - 1, y2 - before + w - 1, item.outline);
    fill_span(painter, x2 - before, y1 - before, x2 - before + w - 1, y2 - before + w - 1, item.outline);
}

// A straight line with butt ends: from its start pixel up to, not including, its end.
void paint_line(QPainter& painter, const PreviewItem& item)
{
    if (!visible(item.fill))
        return;
    const int x1 = pixel(item.at.x()), y1 = pixel(item.at.y());
    const int x2 = pixel(item.to.x()), y2 = pixel(item.to.y());
    const int w = std::max(1, item.width);
    const int before = w / 2;
    if (y1 == y2) {
        if (x1 == x2)
            return;
        const int left = std::min(x1, x2), right = std::max(x1, x2) - 1;
        fill_span(painter, left, y1 - before, right, y1 - before + w - 1, item.fill);
    } else if (x1 == x2) {
        const int top = std::min(y1, y2), bottom = std::max(y1, y2) - 1;
        fill_span(painter, x1 - before, top, x1 - before + w - 1, bottom, item.fill);
    } else {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(item.fill, w, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(item.at, item.to);
        painter.restore();
    }
}

void paint_text(QPainter& painter, const PreviewItem& item, const PreviewTextLayout& layout)
{
    if (!visible(item.fill) || layout.lines.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(layout.anchor);
    if (item.angle != 0)
        painter.rotate(-item.angle);  // counter-clockwise on a y-down canvas
    painter.setFont(layout.font);
    painter.setPen(item.fill);
    for (int i = 0; i < layout.lines.size(); ++i)
        painter.drawText(QPoint(layout.block_offset.x(), layout.block_offset.y() + i * layout.line_height + layout.ascent),
                         layout.lines[i]);
    painter.restore();
}

}  // namespace

int preview_points_to_pixels(int points)
{
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

QFont preview_qfont(const PreviewFont& font)
{
    // A machine with none of the named families still finds one for the text, never boxes.
    builtin_font_family();
    QFont qfont(font.family);
    qfont.setPixelSize(preview_points_to_pixels(font.point_size));
    qfont.setHintingPreference(QFont::PreferFullHinting);
    for (const QString& word : font.style.toLower().split(' ', Qt::SkipEmptyParts)) {
        if (word == "bold")
            qfont.setBold(true);
        else if (word == "italic")
            qfont.setItalic(true);
        else if (word == "underline")
            qfont.setUnderline(true);
        else if (word == "overstrike")
            qfont.setStrikeOut(true);
    }
    return qfont;
}

QStringList wrap_preview_text(const QString& text, const QFont& font, int wrap_width)
{
    QStringList paragraphs = text.split('\n');
    if (wrap_width <= 0)
        return paragraphs;
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        int pos = 0;
        const int n = static_cast<int>(paragraph.size());
        if (n == 0 || metrics.horizontalAdvance(paragraph) <= wrap_width) {
            lines.append(paragraph);
            continue;
        }
        while (pos < n) {
            // The longest run from pos that fits, ending before a blank if possible.
            int end = pos;
            int last_break = -1;
            while (end < n) {
                if (metrics.horizontalAdvance(paragraph.mid(pos, end - pos + 1)) > wrap_width)
                    break;
                if (paragraph[end].isSpace())
                    last_break = end;
                ++end;
            }
            int cut;
            if (end >= n)
                cut = n;
            else if (paragraph[end].isSpace())
                cut = end;  // the run ends exactly at a word's end
            else if (last_break > pos)
                cut = last_break;
            else
                cut = std::max(end, pos + 1);  // one word wider than the line: break it
            QString line = paragraph.mid(pos, cut - pos);
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            lines.append(line);
            pos = cut;
            while (pos < n && paragraph[pos].isSpace())
                ++pos;  // blanks at a break are swallowed
        }
    }
    return lines;
}

PreviewTextLayout layout_preview_text(const PreviewItem& item)
{
    PreviewTextLayout layout;
    layout.font = preview_qfont(item.font);
    const QFontMetrics metrics(layout.font);
    QString text = item.text;
    text.replace("\r\n", "\n").replace('\r', '\n');
    layout.lines = wrap_preview_text(text, layout.font, item.wrap_width);
    layout.ascent = metrics.ascent();
    layout.line_height = metrics.ascent() + metrics.descent();
    for (const QString& line : layout.lines)
        layout.width = std::max(layout.width, metrics.horizontalAdvance(line));
    layout.height = static_cast<int>(layout.lines.size()) * layout.line_height;
    layout.anchor = QPoint(pixel(item.at.x() + 0.5), pixel(item.at.y() + 0.5));
    switch (item.anchor) {
    case TextAnchor::top_left:
        layout.block_offset = QPoint(0, 0);
        break;
    case TextAnchor::top:
        layout.block_offset = QPoint(-(layout.width / 2), 0);
        break;
    case TextAnchor::top_right:
        layout.block_offset = QPoint(-layout.width, 0);
        break;
    case TextAnchor::center:
        layout.block_offset = QPoint(-(layout.width / 2), -(layout.height / 2));
        break;
    }
    return layout;
}

QRectF preview_item_bounds(const PreviewItem& item, const PreviewTextLayout* text_layout)
{
    switch (item.kind) {
    case PreviewItemKind::rectangle:
    case PreviewItemKind::line: {
        const double pad = item.width / 2.0 + 1;
        return QRectF(item.at, item.to).normalized().adjusted(-pad, -pad, pad, pad);
    }
    case PreviewItemKind::image:
        return QRectF(QPointF(pixel(item.at.x()), pixel(item.at.y())), QSizeF(item.image.size()));
    case PreviewItemKind::text: {
        const PreviewTextLayout own = text_layout ? PreviewTextLayout() : layout_preview_text(item);
        const PreviewTextLayout& layout = text_layout ? *text_layout : own;
        // Glyphs may overhang their advance a little on either side.
        const int pad = layout.line_height / 2 + 2;
        QRectF block(layout.block_offset, QSizeF(layout.width, layout.height));
        block.adjust(-pad, -2, pad, 2);
        QTransform transform;
        transform.translate(layout.anchor.x(), layout.anchor.y());
        transform.rotate(-item.angle);
        return transform.mapRect(block);
    }
    }
    return {};
}

void paint_preview_item(QPainter& painter, const PreviewItem& item, const PreviewTextLayout* text_layout)
{
    switch (item.kind) {
    case PreviewItemKind::rectangle:
        paint_rectangle(painter, item);
        break;
    case PreviewItemKind::line:
        paint_line(painter, item);
        break;
    case PreviewItemKind::image:
        if (!item.image.isNull())
            painter.drawImage(QPoint(pixel(item.at.x()), pixel(item.at.y())), item.image);
        break;
    case PreviewItemKind::text:
        if (text_layout) {
            paint_text(painter, item, *text_layout);
        } else {
            const PreviewTextLayout layout = layout_preview_text(item);
            paint_text(painter, item, layout);
        }
        break;
    }
}

}  // namespace zelvor
