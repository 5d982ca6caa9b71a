#pragma once
// "Compute, then paint": a label is first a plain list of what goes where, then
// a thin backend paints the list. Tests read the list; the printer gets the paint.

#include "render/print_fonts.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <string>
#include <vector>

namespace zelvor {

enum class DrawKind {
    rectangle,  // unfilled, from `at` to `to` (both corners inside), stroke lying inside
    line,       // from `at` to `to`, both ends included, stroke centred on it
    text,       // one line: left edge at at.x, the font's ascender line at at.y
    image,      // top-left corner at `at`, blended through its alpha when it has one
};

struct DrawItem {
    DrawKind kind = DrawKind::rectangle;
    std::string role;  // what the item is on the label, e.g. "page_frame", "hri_3"
    QPointF at;
    QPointF to;
    int stroke = 1;
    QColor color;
    QString text;
    PrintFont font;
    QImage image;
};

struct LabelDrawing {
    int width = 0;
    int height = 0;
    std::vector<DrawItem> items;  // in painting order, later items on top

    // The first item with this role, or nullptr.
    const DrawItem* find(const std::string& role) const;
    std::vector<const DrawItem*> find_all(const std::string& role) const;
};

// Paints the list on a white image; Format_RGB888.
QImage paint_label_drawing(const LabelDrawing& drawing);

}  // namespace zelvor
