#pragma once
// The preview canvas the main window places: a graphics view whose scene
// rectangle is the scroll region, vertical scrolling only. Only the pages in
// and near the visible part exist as scene items; they are made when scrolled
// near and dropped when far, so a batch of any size stays light.

#include "core/gs1_core.h"
#include "render/preview/preview_pages.h"
#include "render/preview/preview_source.h"
#include "ui/one_shot_timer.h"

#include <QColor>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace zelvor {

class PreviewCanvas : public QGraphicsView {
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);
    ~PreviewCanvas() override;

    // Full redraw: clears the canvas, sets the scale and the scroll region and
    // draws every label as one page (a label that fails as the placeholder
    // page; an empty batch as one placeholder page). Throws UserError for a
    // failure before the first page or inside a placeholder page; the canvas
    // then keeps what was drawn before the failure.
    void draw_labels(const PreviewSource& source, const std::vector<GeneratedLabel>& labels);
    // The same redraw of pages already laid out (draw_labels makes them).
    void draw_pages(std::unique_ptr<PreviewPages> pages);
    // Scrolls by -delta / 120 units (truncated toward zero); a unit is a tenth
    // of the visible height. The window routes wheel events here.
    void on_preview_mousewheel(int delta);
    // Pixels per layout unit of the last redraw; 1.0 before the first.
    double preview_scale() const { return preview_scale_; }

    // The colour of the canvas itself, around and before the pages.
    void set_canvas_background(const QColor& color);
    // Off: every page is made at the redraw (tests compare both ways).
    void set_lazy_pages(bool lazy);
    // The pages that exist as scene items now, ascending.
    std::vector<int> live_pages() const;
    // The page layout of the last redraw, or nullptr before one.
    const PreviewGeometry* page_geometry() const;
    // The canvas width a redraw uses now: the viewport's, at least 1.
    int canvas_width() const;
    // The timer of the redraw after a resize (the event loop's unless replaced).
    void set_resize_timer(std::unique_ptr<OneShotTimer> timer);

    QSize sizeHint() const override;

signals:
    // The 80 ms debounced resize timer fired; the window redraws its current
    // labels with a fresh source when there are any.
    void resize_redraw_due();
    // A page made after the redraw (while scrolling or resizing) could not be
    // drawn, not even as the placeholder page; it and the pages after it stay
    // empty. Sent at most once per redraw, and not after the redraw itself
    // failed (its caller reports that), with the operator's message.
    void page_failed(const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Makes the pages near the visible part and drops the far ones.
    void update_live_pages(bool report_failure);
    void make_page(int index);
    void drop_page(int index);
    void clear_pages();

    QGraphicsScene scene_;
    std::unique_ptr<PreviewPages> pages_;
    std::map<int, QGraphicsItem*> live_;  // page -> the group holding its items
    int halted_at_ = -1;  // pages from here on are not drawn (a placeholder failed); -1: none
    std::unique_ptr<OneShotTimer> resize_timer_;
    double preview_scale_ = 1.0;
    bool lazy_ = true;
    bool redrawing_ = false;  // inside draw_pages, which reports its own failures
    bool failure_reported_ = false;  // a page of this redraw failed and was reported
};

}  // namespace zelvor
