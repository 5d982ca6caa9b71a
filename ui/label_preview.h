#pragma once
// The preview area's canvas as the window uses it: draw the current labels,
// tell whether anything is shown, scroll by wheel turns, ask for a redraw
// after a resize.

#include "core/gs1_core.h"
#include "ui/preview_canvas.h"
#include "ui/window_state.h"

#include <QGraphicsView>
#include <QObject>

#include <vector>

namespace zelvor {

class LabelPreview : public QObject {
    Q_OBJECT
public:
    LabelPreview(QWidget* parent, WindowState& state);

    PreviewCanvas* canvas() const { return canvas_; }
    // Draws `labels` for the current selection and form; UserError when no
    // page could be drawn.
    void draw_labels(const std::vector<GeneratedLabel>& labels);
    bool shows_something() const;
    void on_preview_mousewheel(int delta);

signals:
    // A resize settled: the window redraws the current labels, if any.
    void resize_redraw_due();
    // A page made while scrolling failed; the window shows the message.
    void page_failed(const QString& message);

private:
    WindowState& state_;
    PreviewCanvas* canvas_;
};

}  // namespace zelvor
