#pragma once
// The one-bit picture of everything on a label but its symbols. The labels of
// a batch differ in a few texts, so a later label copies the rows of the
// batch's first picture that its changed items leave alone and paints only the
// others; the dots are always those of painting the whole label.

#include "render/draw_items.h"
#include "render/zpl/zpl_graphic.h"
#include "render/zpl/zpl_label_plan.h"

#include <QRect>

#include <vector>

namespace zelvor {

// The plan's drawing as the printer gets it besides its symbols: the symbols
// left out, and each colour that is not near white as black.
LabelDrawing zpl_background_drawing(const ZplLabelPlan& plan);

// The drawing painted whole as the print renderers paint, Format_RGB32.
QImage paint_zpl_background(const LabelDrawing& drawing);

class ZplBackgroundPictures {
public:
    // `reference` is a prepared drawing (zpl_background_drawing) of one label of the batch.
    explicit ZplBackgroundPictures(LabelDrawing reference);

    // The picture of another prepared drawing of the batch. Thread-safe.
    OneBitPicture picture(const LabelDrawing& drawing) const;

private:
    LabelDrawing reference_;
    std::vector<QRect> bounds_;  // of the reference's items
    OneBitPicture bits_;
};

}  // namespace zelvor
