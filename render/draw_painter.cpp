#include "render/draw_items.h"

#include "render/text_drawing.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelvor {

const DrawItem* LabelDrawing::find(const std::string& role) const
{
    for (const DrawItem& item : items)
        if (item.role == role)
            return &item;
    return nullptr;
}

std::vector<const DrawItem*> LabelDrawing::find_all(const std::string& role) const
{
    std::vector<const DrawItem*> found;
    for (const DrawItem& item : items)
        if (item.role == role)
            found.push_back(&item);
    return found;
}

namespace {

int pixel(double v)
{
    return static_cast<int>(std::floor(v));
}

// Inclusive corners, as the layout formulas give them.
void fill_span(QPainter& painter, int x1, int y1, int x2, int y2, const QColor& color)
{
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), color);
}

void paint_rectangle(QPainter& painter, const DrawItem& item)
{
    int x1 = pixel(item.at.x()), y1 = pixel(item.at.y());
    int x2 = pixel(item.to.x()), y2 = pixel(item.to.y());
    if (x2 < x1 || y2 < y1)
        return;  // nothing to draw for an inverted box
    const int w = std::max(1, item.stroke);
    for (int i = 0; i < w; ++i) {
        if (x1 + i > x2 - i || y1 + i > y2 - i) {
            fill_span(painter, x1 + i, y1 + i, x2 - i, y2 - i, item.color);
            break;
        }
        fill_span(painter, x1 + i, y1 + i, x2 - i, y1 + i, item.color);
        fill_span(painter, x1 + i, y2 - i, x2 - i, y2 - i, item.color);
        fill_span(painter, x1 + i, y1 + i, x1 + i, y2 - i, item.color);
        fill_span(painter, x2 - i, y1 + i, x2 - i, y2 - i, item.color);
    }
}

void paint_line(QPainter& painter, const DrawItem& item)
{
    const int x1 = pixel(item.at.x()), y1 = pixel(item.at.y());
    const int x2 = pixel(item.to.x()), y2 = pixel(item.to.y());
    const int w = std::max(1, item.stroke);
    const int before = w / 2;  // of an even stroke, the extra row lies above (left of) the line
    if (y1 == y2) {
        fill_span(painter, x1, y1 - before, x2, y1 - before + w - 1, item.color);
    } else if (x1 == x2) {
        fill_span(painter, x1 - before, y1, x1 - before + w - 1, y2, item.color);
    } else {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(item.color, w, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(item.at, item.to);
        painter.restore();
    }
}

// What of the painter's device can show anything, in the painter's coordinates.
QRectF visible_area(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    QRectF area = painter.transform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        area &= painter.clipBoundingRect();
    return area;
}

void paint_text(QPainter& painter, const DrawItem& item)
{
    painter.setPen(item.color);
    draw_text_line_within(painter, item.font, item.at.x(), item.at.y(), item.text, visible_area(painter));
}

}  // namespace

void paint_draw_item(QPainter& painter, const DrawItem& item)
{
    switch (item.kind) {
    case DrawKind::rectangle:
        paint_rectangle(painter, item);
        break;
    case DrawKind::line:
        paint_line(painter, item);
        break;
    case DrawKind::text:
        if (!item.text.isEmpty())
            paint_text(painter, item);
        break;
    case DrawKind::image:
        if (!item.image.isNull())
            painter.drawImage(QPoint(pixel(item.at.x()), pixel(item.at.y())), item.image);
        break;
    }
}

QImage paint_label_drawing(const LabelDrawing& drawing)
{
    QImage canvas(std::max(1, drawing.width), std::max(1, drawing.height), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        for (const DrawItem& item : drawing.items)
            paint_draw_item(painter, item);
    }
    // Converted from the named canvas: Qt's in-place conversion of a temporary
    // leaves an RGB888 image that its own painter then crashes on.
    return canvas.convertToFormat(QImage::Format_RGB888);
}

}  // namespace zelvor
