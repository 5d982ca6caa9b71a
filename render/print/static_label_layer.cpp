#include "render/print/static_label_layer.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelvor {

namespace {

// Changing items this few rows apart share one band: a band costs a row copy
// and a painter, a few rows more cost less.
constexpr int BAND_MERGE_GAP = 8;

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

QImage white_canvas(int width, int height)
{
    QImage canvas(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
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
        // Glyphs may reach beyond the advance and the ascender line (accents,
        // overhangs, antialiasing): a margin of a whole em covers them all.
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
    QImage canvas = white_canvas(first_.width, first_.height);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        for (std::size_t i = 0; i < count; ++i)
            if (!changing_[i])
                paint_draw_item(painter, mine[i]);
    }
    layer_ = std::make_shared<const QImage>(std::move(canvas));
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
        return PrintLabelRaster(paint_label_drawing_rgb32(drawing));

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

    std::vector<PrintLabelBand> bands;
    bands.reserve(merged.size());
    for (const auto& [top, end] : merged) {
        PrintLabelBand band{top, layer_->copy(0, top, layer_->width(), end - top)};
        {
            QPainter painter(&band.rows);
            painter.setRenderHint(QPainter::TextAntialiasing, true);
            painter.translate(0, -top);
            for (std::size_t i = 0; i < changing_bounds.size(); ++i) {
                const QRect& bounds = changing_bounds[i];
                if (changing_[i] && !bounds.isEmpty() && bounds.bottom() >= top && bounds.top() < end)
                    paint_draw_item(painter, drawing.items[i]);
            }
        }
        bands.push_back(std::move(band));
    }
    return PrintLabelRaster(layer_, std::move(bands));
}

}  // namespace zelvor
