#pragma once
// The static layer of a batch: the label's draw items that are the same on
// every label of the batch, painted once. A page then paints only its changing
// items, over copies of the layer's rows that they touch.
//
// Which items change is learnt from two labels of the batch (its first and its
// last); every later drawing is checked against the first, item by item, so a
// page whose static items differ after all, or whose changing items would
// slip under a static one, is painted whole instead. The pixels of a page are
// therefore always those of a full paint.

#include "render/draw_items.h"
#include "render/print/print_label_raster.h"

#include <QRect>

#include <memory>
#include <vector>

namespace zelvor {

// Whether two items paint the same pixels (exact positions, same text, font,
// colour and image pixels).
bool same_draw_item(const DrawItem& a, const DrawItem& b);
// The pixels painting `item` can touch (generous for text); empty when it paints nothing.
QRect draw_item_bounds(const DrawItem& item);

class StaticLabelLayer {
public:
    // `first` and `other` are drawings of two labels of one batch (the same one
    // when the batch has a single label).
    StaticLabelLayer(LabelDrawing first, const LabelDrawing& other);

    // The label of `drawing`, a label of the same batch: the static layer with
    // bands holding the changing items, or a full raster of its own when the
    // drawing does not fit the layer. Format_RGB888. Thread-safe.
    PrintLabelRaster paint(const LabelDrawing& drawing) const;

    // Whether the two drawings could share a layer at all (same size, same list of items).
    bool usable() const { return layer_ != nullptr; }
    // Per item of the first drawing: whether it is painted per label.
    const std::vector<bool>& changing() const { return changing_; }
    const std::shared_ptr<const QImage>& layer() const { return layer_; }

private:
    bool fits(const LabelDrawing& drawing, std::vector<QRect>& changing_bounds) const;

    LabelDrawing first_;
    std::vector<bool> changing_;
    std::vector<QRect> bounds_;       // of the first drawing's items
    std::shared_ptr<const QImage> layer_;
};

}  // namespace zelvor
