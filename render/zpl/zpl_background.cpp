#include "render/zpl/zpl_background.h"

#include "render/print/label_drawing.h"
#include "render/print/static_label_layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zelvor {

namespace {

// A printer has black or nothing: a colour darker than this prints black,
// so that grey texts stay on the label instead of dropping under the threshold.
constexpr int INK_BELOW_LUMINANCE = 224;

QColor ink_of(const QColor& color)
{
    if (color.alpha() == 0)
        return color;
    const int luminance = (77 * color.red() + 150 * color.green() + 29 * color.blue()) >> 8;
    return luminance < INK_BELOW_LUMINANCE ? QColor(Qt::black) : QColor(Qt::white);
}

bool slanted_line(const DrawItem& item)
{
    return item.kind == DrawKind::line && std::floor(item.at.x()) != std::floor(item.to.x()) &&
           std::floor(item.at.y()) != std::floor(item.to.y());
}

// Rows [top, end) of the whole drawing painted: every item that reaches them, in order, shifted up by `top`.
QImage paint_rows(const LabelDrawing& drawing, const std::vector<QRect>& bounds, int top, int end)
{
    QImage rows(std::max(1, drawing.width), end - top, QImage::Format_RGB32);
    rows.fill(Qt::white);
    QPainter painter(&rows);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(0, -top);
    for (std::size_t i = 0; i < drawing.items.size(); ++i)
        if (bounds[i].bottom() >= top && bounds[i].top() < end)
            paint_draw_item(painter, drawing.items[i]);
    painter.end();
    return rows;
}

std::vector<QRect> bounds_of(const LabelDrawing& drawing)
{
    std::vector<QRect> bounds;
    bounds.reserve(drawing.items.size());
    for (const DrawItem& item : drawing.items)
        bounds.push_back(draw_item_bounds(item));
    return bounds;
}

}  // namespace

LabelDrawing zpl_background_drawing(const ZplLabelPlan& plan)
{
    LabelDrawing drawing = plan.drawing;
    leave_symbols_out(drawing);
    for (DrawItem& item : drawing.items)
        if (item.kind != DrawKind::image)
            item.color = ink_of(item.color);
    return drawing;
}

QImage paint_zpl_background(const LabelDrawing& drawing)
{
    // Painted as paint_label_drawing paints, left in RGB32: the threshold reads it as it is.
    QImage canvas(std::max(1, drawing.width), std::max(1, drawing.height), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawItem& item : drawing.items)
        paint_draw_item(painter, item);
    painter.end();
    return canvas;
}

ZplBackgroundPictures::ZplBackgroundPictures(LabelDrawing reference)
    : reference_(std::move(reference)), bounds_(bounds_of(reference_)),
      bits_(threshold_one_bit(paint_zpl_background(reference_)))
{
}

OneBitPicture ZplBackgroundPictures::picture(const LabelDrawing& drawing) const
{
    const std::vector<DrawItem>& mine = reference_.items;
    const std::vector<DrawItem>& theirs = drawing.items;
    const auto whole = [&] { return threshold_one_bit(paint_zpl_background(drawing)); };
    if (drawing.width != reference_.width || drawing.height != reference_.height || theirs.size() != mine.size())
        return whole();
    // Rows that a changed item reaches, before or after the change.
    std::vector<std::pair<int, int>> spans;
    std::vector<QRect> bounds = bounds_;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (theirs[i].kind != mine[i].kind || theirs[i].role != mine[i].role)
            return whole();
        if (same_draw_item(theirs[i], mine[i]))
            continue;
        // A slanted line is drawn by stepping along it: painted in part, its steps could start elsewhere.
        if (slanted_line(theirs[i]) || slanted_line(mine[i]))
            return whole();
        bounds[i] = draw_item_bounds(theirs[i]);
        for (const QRect& r : {bounds_[i], bounds[i]})
            if (!r.isEmpty())
                spans.emplace_back(std::max(0, r.top()), std::min(drawing.height, r.bottom() + 1));
    }
    // Every item that reaches a repainted row, the unchanged ones included, is painted there again.
    for (std::size_t i = 0; i < mine.size(); ++i)
        bounds[i] = bounds[i].united(bounds_[i]);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> bands;
    for (const auto& span : spans) {
        if (span.first >= span.second)
            continue;
        if (!bands.empty() && span.first <= bands.back().second)
            bands.back().second = std::max(bands.back().second, span.second);
        else
            bands.push_back(span);
    }
    for (const auto& [top, end] : bands)
        for (std::size_t i = 0; i < theirs.size(); ++i)
            if (slanted_line(theirs[i]) && bounds[i].bottom() >= top && bounds[i].top() < end)
                return whole();

    OneBitPicture picture = bits_;
    const auto row_bytes = static_cast<std::size_t>(picture.row_bytes);
    for (const auto& [top, end] : bands) {
        const OneBitPicture rows = threshold_one_bit(paint_rows(drawing, bounds, top, end));
        std::memcpy(picture.bits.data() + static_cast<std::size_t>(top) * row_bytes, rows.bits.data(),
                    rows.bits.size());
    }
    return picture;
}

}  // namespace zelvor
