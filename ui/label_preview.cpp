#include "ui/label_preview.h"

#include "app/current_preview_source.h"

#include <QGraphicsScene>

namespace zelvor {

LabelPreview::LabelPreview(QWidget* parent, WindowState& state)
    : QObject(parent), state_(state), canvas_(new PreviewCanvas(parent))
{
    connect(canvas_, &PreviewCanvas::resize_redraw_due, this, &LabelPreview::resize_redraw_due);
    connect(canvas_, &PreviewCanvas::page_failed, this, &LabelPreview::page_failed);
}

void LabelPreview::draw_labels(const std::vector<GeneratedLabel>& labels)
{
    // The source is read now: the recipient, its layout and the form of this moment.
    canvas_->draw_labels(make_preview_source(state_.app, state_.logo), labels);
}

bool LabelPreview::shows_something() const
{
    return canvas_->scene() != nullptr && !canvas_->scene()->items().isEmpty();
}

void LabelPreview::on_preview_mousewheel(int delta)
{
    canvas_->on_preview_mousewheel(delta);
}

}  // namespace zelvor
