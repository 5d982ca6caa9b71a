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

class QPainter;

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

// One symbol as drawn: what it encodes and where its modules lie in its box.
struct PrintedSymbol {
    std::string role;           // role of the image item that carries it
    std::string name;           // "Kod 1", "Kod 2", "SSCC" or the custom payload's name
    int settings_index = 1;     // the index of its scale_n, bar_height_n, quiet_zone_modules_n
    std::string element_id;     // id of its barcode element; empty for the fixed blocks
    bool own_box_width = false;   // the element's `w` sets the box (else target_width_n)
    bool own_box_height = false;  // the element's `h` sets the box (else target_height_n)
    std::string element_string;
    int modules = 0;            // quiet zones included
    int quiet_zone_modules = 0;
    bool shortest_encoding = false;
    bool whole_modules = false;  // drawn at whole pixels per module
    int box_width = 0;           // pixels, before any quarter turn
    int box_height = 0;
    double module_px = 0.0;      // pixels per module (an average when the fit is not whole)
    int symbol_width = 0;        // quiet zones included
    int symbol_height = 0;
    int symbol_left = 0;         // from the box's left edge
    bool fitted_by_height = false;  // the box's height, not its width, limits the symbol
    int rotation = 0;            // quarter turn (0, 90, 180, 270, counter-clockwise) of the pasted box
    bool other_angle = false;    // its element asks for an angle that is no quarter turn (drawn unturned)
};

struct LabelDrawing {
    int width = 0;
    int height = 0;
    std::vector<DrawItem> items;  // in painting order, later items on top
    std::vector<PrintedSymbol> symbols;  // every symbol drawn, in painting order

    // The first item with this role, or nullptr.
    const DrawItem* find(const std::string& role) const;
    std::vector<const DrawItem*> find_all(const std::string& role) const;
};

// Paints the list on a white image; Format_RGB888.
QImage paint_label_drawing(const LabelDrawing& drawing);
// Paints one item; the painter draws text antialiased, as on every label raster.
void paint_draw_item(QPainter& painter, const DrawItem& item);

}  // namespace zelvor
