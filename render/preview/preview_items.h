#pragma once
// "Compute, then paint" for the preview: a page is first a plain list of canvas
// items, then a thin backend paints it (scene items on screen, a raster for the
// PNG). The canvas rules are the preview's own: texts hang from an anchor point,
// wrap on word boundaries, turn about their anchor and are sized in points.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <string>
#include <vector>

namespace zelvor {

enum class PreviewItemKind {
    rectangle,  // corners `at` and `to`; fill inside, outline centred on the edges
    line,       // from `at` to `to` (horizontal or vertical), the end pixel left out
    text,       // lines of `text` hung from the anchor point `at`
    image,      // top-left corner at `at`
};

// Which point of the text block lies on the anchor point.
enum class TextAnchor { top_left, top, top_right, center };

// A font as the layout names it: family, size in points, optional style word.
struct PreviewFont {
    QString family;
    int point_size = 9;
    QString style;  // "bold", "italic", ... or empty

    bool operator==(const PreviewFont&) const = default;
};

// The font the canvas uses for a text whose font resolves to nothing.
PreviewFont default_preview_font();

struct PreviewItem {
    PreviewItemKind kind = PreviewItemKind::rectangle;
    std::string role;  // what the item is on the page, e.g. "page_frame", "hri_3"
    QPointF at;
    QPointF to;
    QColor fill;     // rectangle fill, line colour, text colour; invalid: none
    QColor outline;  // rectangle outline; invalid: none
    int width = 1;   // outline or line width in pixels
    QString text;
    PreviewFont font;
    TextAnchor anchor = TextAnchor::top_left;
    int wrap_width = 0;  // pixels; 0 or less: lines break only at line breaks
    int angle = 0;       // degrees counter-clockwise about the anchor point, 0..359
    QImage image;

    bool operator==(const PreviewItem& other) const;
};

using PreviewItems = std::vector<PreviewItem>;

// The first item with this role, or nullptr.
const PreviewItem* find_preview_item(const PreviewItems& items, const std::string& role);
std::vector<const PreviewItem*> find_preview_items(const PreviewItems& items, const std::string& role);

}  // namespace zelvor
