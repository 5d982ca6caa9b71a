#include "ui/label_preview.h"

#include <QGraphicsScene>
#include <QScrollBar>

namespace zelvor {

// MISSING PIECE: the label drawing of the preview canvas is not wired in yet;
// this canvas stays empty until the preview library provides it.
LabelPreview::LabelPreview(QWidget* parent, WindowState& state)
    : QObject(parent), state_(state), canvas_(new QGraphicsView(parent))
{
    canvas_->setScene(new QGraphicsScene(canvas_));
}

void LabelPreview::draw_labels(const std::vector<GeneratedLabel>&)
{
}

bool LabelPreview::shows_something() const
{
    return !canvas_->scene()->items().isEmpty();
}

void LabelPreview::on_preview_mousewheel(int delta)
{
    const int steps = -delta / 120;
    QScrollBar* bar = canvas_->verticalScrollBar();
    bar->setValue(bar->value() + steps * (canvas_->viewport()->height() / 10));
}

}  // namespace zelvor
