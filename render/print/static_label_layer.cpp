#include "render/print/static_label_layer.h"

#include "render/text_drawing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zelvor {

namespace {

// Changing items this few rows apart share one band: a band costs a row copy
// and a painter, a few rows more cost less.
constexpr int BAND_MERGE_GAP = 8;
// Rows painted at a time into a band.
constexpr int PAINT_STRIP_ROWS = 64;

int pixel(double v)
{
    return static_cast<int>(std::floor(v));
}

bool same_point(const QPointF& a, const QPointF& b)
{
    // QPointF's own == is fuzzy; a painted position must match exactly.
    return a.x() == b.x() && a.y() == b.y();
}

bool same_image(const QImage& a, const QImage& b)
{
    return a.cacheKey() == b.cacheKey() || a == b;
}

QRect inclusive_box(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Paints the items whose bounds reach rows [top, end) into those rows of
// `target` (RGB888, its row 0 being label row `target_top`), strip by strip on
// an RGB32 copy of `under`'s rows (white without it), the format the painter
// draws on: a worker never holds more than one strip beyond its rasters.
void paint_rows(const QImage* under, QImage& target, int target_top, int top, int end,
                const std::vector<const DrawItem*>& items, const std::vector<QRect>& bounds)
{
    const int width = target.width();
    // A slanted line is drawn by stepping along it, and where a strip's edge
    // cuts it the steps could start elsewhere: with one, the rows are one strip.
    const bool slanted = std::any_of(items.begin(), items.end(), [](const DrawItem* item) {
        return item->kind == DrawKind::line && pixel(item->at.x()) != pixel(item->to.x()) &&
               pixel(item->at.y()) != pixel(item->to.y());
    });
    const int strip_rows = slanted ? std::max(1, end - top) : PAINT_STRIP_ROWS;
    for (int strip_top = top; strip_top < end; strip_top += strip_rows) {
        const int strip_end = std::min(end, strip_top + strip_rows);
        QImage strip;
        if (under != nullptr) {
            const QImage under_rows(under->constScanLine(strip_top), width, strip_end - strip_top,
                                    under->bytesPerLine(), QImage::Format_RGB888);
            strip = under_rows.convertToFormat(QImage::Format_RGB32);
        } else {
            strip = QImage(width, strip_end - strip_top, QImage::Format_RGB32);
            strip.fill(Qt::white);
        }
        {
            QPainter painter(&strip);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.translate(0, -strip_top);
            for (std::size_t i = 0; i < items.size(); ++i)
                if (!bounds[i].isEmpty() && bounds[i].bottom() >= strip_top && bounds[i].top() < strip_end)
                    paint_draw_item(painter, *items[i]);
        }
        const QImage painted = strip.convertToFormat(QImage::Format_RGB888);
        for (int row = strip_top; row < strip_end; ++row)
            std::memcpy(target.scanLine(row - target_top), painted.constScanLine(row - strip_top),
                        static_cast<std::size_t>(width) * 3);
    }
}

}  // namespace

bool same_draw_item(const DrawItem& a, const DrawItem& b)
{
    return a.kind == b.kind && a.role == b.role && same_point(a.at, b.at) && same_point(a.to, b.to) &&
           a.stroke == b.stroke && a.color == b.color && a.text == b.text && a.font.font == b.font.font &&
           a.font.pixel_size == b.font.pixel_size && a.font.bold == b.font.bold && same_image(a.image, b.image);
}

QRect draw_item_bounds(const DrawItem& item)
{
    const int x1 = pixel(item.at.x()), y1 = pixel(item.at.y());
    const int x2 = pixel(item.to.x()), y2 = pixel(item.to.y());
    const int w = std::max(1, item.stroke);
    switch (item.kind) {
    case DrawKind::rectangle:
        return (x2 < x1 || y2 < y1) ? QRect() : QRect(QPoint(x1, y1), QPoint(x2, y2));
    case DrawKind::line: {
        const int before = w / 2;
        if (y1 == y2)
            return inclusive_box(x1, y1 - before, x2, y1 - before + w - 1);
        if (x1 == x2)
            return inclusive_box(x1 - before, y1, x1 - before + w - 1, y2);
        return inclusive_box(x1, y1, x2, y2).adjusted(-w - 1, -w - 1, w + 1, w + 1);
    }
    case DrawKind::text: {
        if (item.text.isEmpty())
            return QRect();
        // Where the line's ink lies when drawn at a whole pixel, widened by
        // more than the shift a fractional position and antialiasing can add.
        try {
            const TextInk ink = measure_text_line(item.font, item.text).ink;
            if (!ink.any)
                return QRect();
            constexpr int INK_MARGIN = 3;
            return QRect(QPoint(x1 + ink.left - INK_MARGIN, y1 + ink.top - INK_MARGIN),
                         QPoint(x1 + ink.right + INK_MARGIN, y1 + ink.bottom + INK_MARGIN));
        } catch (const std::exception&) {
            // Too large to measure: the line's box with a margin of a whole em.
        }
        const QFontMetricsF metrics(item.font.font);
        const int margin = item.font.pixel_size + 2;
        const double advance = std::min(metrics.horizontalAdvance(item.text), 1e6);
        return QRect(x1 - margin, y1 - margin, static_cast<int>(std::ceil(advance)) + 2 * margin,
                     static_cast<int>(std::ceil(metrics.height())) + 2 * margin);
    }
    case DrawKind::image:
        return item.image.isNull() ? QRect() : QRect(QPoint(x1, y1), item.image.size());
    }
    return QRect();
}

StaticLabelLayer::StaticLabelLayer(LabelDrawing first, const LabelDrawing& other) : first_(std::move(first))
{
    const std::vector<DrawItem>& mine = first_.items;
    const std::vector<DrawItem>& theirs = other.items;
    if (first_.width != other.width || first_.height != other.height || mine.size() != theirs.size())
        return;
    const std::size_t count = mine.size();
    changing_.assign(count, false);
    bounds_.resize(count);
    std::vector<QRect> other_bounds(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (mine[i].kind != theirs[i].kind || mine[i].role != theirs[i].role)
            return;
        changing_[i] = !same_draw_item(mine[i], theirs[i]);
        bounds_[i] = draw_item_bounds(mine[i]);
        other_bounds[i] = changing_[i] ? draw_item_bounds(theirs[i]) : bounds_[i];
    }
    // A static item painted after a changing one over the same pixels would end
    // up under it on the layer: it is painted with the changing ones instead.
    for (bool grew = true; grew;) {
        grew = false;
        for (std::size_t j = 0; j < count; ++j) {
            if (changing_[j] || bounds_[j].isEmpty())
                continue;
            for (std::size_t i = 0; i < j; ++i) {
                if (changing_[i] && (bounds_[j].intersects(bounds_[i]) || bounds_[j].intersects(other_bounds[i]))) {
                    changing_[j] = true;
                    grew = true;
                    break;
                }
            }
        }
    }
    std::vector<const DrawItem*> static_items;
    std::vector<QRect> static_bounds;
    for (std::size_t i = 0; i < count; ++i) {
        if (!changing_[i]) {
            static_items.push_back(&mine[i]);
            static_bounds.push_back(bounds_[i]);
        }
    }
    // Kept as RGB888: a quarter smaller than a canvas the painter draws on, and page rows are RGB888 bytes.
    QImage layer(std::max(1, first_.width), std::max(1, first_.height), QImage::Format_RGB888);
    paint_rows(nullptr, layer, 0, 0, layer.height(), static_items, static_bounds);
    layer_ = std::make_shared<const QImage>(std::move(layer));
    // Changing items are only matched by kind and role later: their rasters need not stay.
    for (std::size_t i = 0; i < count; ++i)
        if (changing_[i])
            first_.items[i].image = QImage();
}

bool StaticLabelLayer::fits(const LabelDrawing& drawing, std::vector<QRect>& changing_bounds) const
{
    const std::vector<DrawItem>& mine = first_.items;
    const std::vector<DrawItem>& theirs = drawing.items;
    if (drawing.width != first_.width || drawing.height != first_.height || theirs.size() != mine.size())
        return false;
    const std::size_t count = mine.size();
    changing_bounds.assign(count, QRect());
    for (std::size_t i = 0; i < count; ++i) {
        if (changing_[i]) {
            if (theirs[i].kind != mine[i].kind || theirs[i].role != mine[i].role)
                return false;
            changing_bounds[i] = draw_item_bounds(theirs[i]);
        } else if (!same_draw_item(theirs[i], mine[i])) {
            return false;
        }
    }
    for (std::size_t j = 0; j < count; ++j) {
        if (changing_[j] || bounds_[j].isEmpty())
            continue;
        for (std::size_t i = 0; i < j; ++i)
            if (changing_[i] && bounds_[j].intersects(changing_bounds[i]))
                return false;
    }
    return true;
}

PrintLabelRaster StaticLabelLayer::paint(const LabelDrawing& drawing) const
{
    std::vector<QRect> changing_bounds;
    if (!layer_ || !fits(drawing, changing_bounds))
        return PrintLabelRaster(paint_label_drawing(drawing));

    // Row spans of the changing items inside the label, merged into bands.
    const QRect label(0, 0, layer_->width(), layer_->height());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i = 0; i < changing_bounds.size(); ++i) {
        const QRect inside = changing_bounds[i].intersected(label);
        if (changing_[i] && !inside.isEmpty())
            spans.emplace_back(inside.top(), inside.bottom() + 1);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second + BAND_MERGE_GAP)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }

    std::vector<const DrawItem*> changing_items;
    std::vector<QRect> changing_item_bounds;
    for (std::size_t i = 0; i < changing_bounds.size(); ++i) {
        if (changing_[i]) {
            changing_items.push_back(&drawing.items[i]);
            changing_item_bounds.push_back(changing_bounds[i]);
        }
    }
    std::vector<PrintLabelBand> bands;
    bands.reserve(merged.size());
    for (const auto& [top, end] : merged) {
        PrintLabelBand band{top, QImage(layer_->width(), end - top, QImage::Format_RGB888)};
        paint_rows(layer_.get(), band.rows, top, top, end, changing_items, changing_item_bounds);
        bands.push_back(std::move(band));
    }
    return PrintLabelRaster(layer_, std::move(bands));
}

}  // namespace zelvor
