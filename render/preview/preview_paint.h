#pragma once
// The one painter of preview items, used by the scene items on screen and by
// the PNG export alike.

#include "render/preview/preview_items.h"

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QStringList>

#include <vector>

namespace zelvor {

// Points at the screen's 96 dots per inch, whatever the device: 1 pt = 96/72 px.
int preview_points_to_pixels(int points);
// The family as the platform's font system matches it ("Arial" finds Liberation Sans here).
QFont preview_qfont(const PreviewFont& font);

// A text item laid out: lines wrapped on word boundaries at the wrap width
// (a word wider than it is broken), left-aligned in a block hung from the
// anchor point; the block's corner is relative to that point, before turning.
struct PreviewTextLayout {
    QFont font;
    QStringList lines;
    int line_height = 0;  // ascent + descent
    int ascent = 0;
    int width = 0;        // widest line
    int height = 0;       // lines times line height
    QPoint anchor;        // the anchor point rounded to a pixel
    QPoint block_offset;  // top-left of the block relative to `anchor`
};

PreviewTextLayout layout_preview_text(const PreviewItem& item);
QStringList wrap_preview_text(const QString& text, const QFont& font, int wrap_width);

// The pixels an item may touch.
QRectF preview_item_bounds(const PreviewItem& item, const PreviewTextLayout* text_layout = nullptr);
// Paints one item; a text item may bring its layout along.
void paint_preview_item(QPainter& painter, const PreviewItem& item, const PreviewTextLayout* text_layout = nullptr);

}  // namespace zelvor
