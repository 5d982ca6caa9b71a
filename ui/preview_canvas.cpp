/*
 * Shows laid-out label pages in a graphics scene and keeps scene items just for those around the
 * viewport. A redraw runs from draw_labels through draw_pages to make_page and update_live_pages;
 * later scrolling, resizing or a change of lazy mode enters at update_live_pages. pages_ yields
 * the layout and the item lists, live_ maps a page index to its group in the scene, and halted_at_
 * bars the pages from a failed one onward. clear_pages resets these together, so a redraw starts
 * without the halt or the reported failure of the one before.
 */
#include "ui/preview_canvas.h"

#include "core/user_error.h"
#include "ui/preview_scene_item.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <exception>
#include <string>

namespace zelvor {

namespace {

inline const QColor DEFAULT_CANVAS_BACKGROUND = QColor(0xf6, 0xf6, 0xf4);

// Rethrowing is how the text is got out of an exception_ptr; anything not derived from
// std::exception keeps the default reason. The index counts from 0 and the message from 1, so
// index 4 is reported as page 5.
QString page_failure_message(int index, std::exception_ptr failure)
{
    std::string reason = "Nieznany błąd.";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    return QString::fromStdString("Podgląd nie pokazuje strony nr " + std::to_string(index + 1) + " ani dalszych. " +
                                  reason);
}

}  // namespace

PreviewCanvas::PreviewCanvas(QWidget* parent) : QGraphicsView(parent)
{
    scene_.setItemIndexMethod(QGraphicsScene::NoIndex);  // a few hundred items, added and dropped while scrolling
    setScene(&scene_);
    setSceneRect(0, 0, 980, 1180);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so that its appearing never changes the width and starts another redraw.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setInteractive(false);
    setDragMode(QGraphicsView::NoDrag);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::TextAntialiasing, true);
    set_canvas_background(DEFAULT_CANVAS_BACKGROUND);

    set_resize_timer(std::make_unique<EventLoopTimer>());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A redraw moves the scroll bar as it sets the scroll region; it makes its pages itself.
        if (!redrawing_)
            update_live_pages(false);
    });
}

PreviewCanvas::~PreviewCanvas()
{
    clear_pages();
}

void PreviewCanvas::set_canvas_background(const QColor& color)
{
    setBackgroundBrush(color);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, color);
    viewport()->setPalette(palette);
}

void PreviewCanvas::set_lazy_pages(bool lazy)
{
    lazy_ = lazy;
    update_live_pages(false);
}

std::vector<int> PreviewCanvas::live_pages() const
{
    std::vector<int> pages;
    for (const auto& [index, items] : live_)
        pages.push_back(index);
    return pages;
}

// Do not keep the pointer across a redraw, which replaces pages_.
const PreviewGeometry* PreviewCanvas::page_geometry() const
{
    return pages_ ? &pages_->geometry() : nullptr;
}

int PreviewCanvas::canvas_width() const
{
    return std::max(1, viewport()->width());
}

// The timer must not be null: its handler is set at once and resizeEvent starts it without a
// check.
void PreviewCanvas::set_resize_timer(std::unique_ptr<OneShotTimer> timer)
{
    resize_timer_ = std::move(timer);
    resize_timer_->set_handler([this] { emit resize_redraw_due(); });
}

QSize PreviewCanvas::sizeHint() const
{
    // Scroll bar and frame are added so that the viewport itself comes out 980 wide.
    return QSize(980 + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), 1180);
}

void PreviewCanvas::clear_pages()
{
    // The map does not own the groups. scene_.clear() deletes them along with the background item,
    // so the pointers are forgotten first.
    live_.clear();
    scene_.clear();
    pages_.reset();
    halted_at_ = -1;
    failure_reported_ = false;
}

void PreviewCanvas::draw_labels(const PreviewSource& source, const std::vector<GeneratedLabel>& labels)
{
    // Cleared before the layout is attempted, so a failure there leaves an empty canvas without
    // old labels.
    clear_pages();
    // The width must be current: let pending layout work finish first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::unique_ptr<PreviewPages> pages;
    try {
        // A UserError passes on with its own text, while other standard exceptions are wrapped in
        // one with the general prefix.
        pages = std::make_unique<PreviewPages>(source, labels, canvas_width());
    } catch (const UserError&) {
        throw;
    } catch (const std::exception& error) {
        throw UserError(std::string("Nie można narysować podglądu: ") + error.what());
    }
    draw_pages(std::move(pages));
}

void PreviewCanvas::draw_pages(std::unique_ptr<PreviewPages> pages)
{
    clear_pages();
    redrawing_ = true;
    // The destructor resets the flag on a throw as well; left set, it would keep scrolling from
    // making pages after a failed redraw.
    struct RedrawEnd {
        bool& flag;
        ~RedrawEnd() { flag = false; }
    } redraw_end{redrawing_};
    pages_ = std::move(pages);
    const PreviewGeometry& g = pages_->geometry();
    preview_scale_ = g.scale;
    // Must precede update_live_pages, which reads the scroll bar whose range follows from this
    // rectangle.
    setSceneRect(0, 0, g.canvas_width, g.total_height);
    // Page groups have z values from 0 up, so -1 keeps the background beneath them. It is not in
    // live_ and stays until the scene is cleared.
    auto* background = new PreviewSceneItem(pages_->canvas_background(), -1);
    background->setZValue(-1);
    scene_.addItem(background);
    // Page 0 always, then what lies near the visible part; a failure here reaches the caller.
    make_page(0);
    update_live_pages(true);
}

// Does nothing for an index that is out of range, already live or halted, so callers may ask
// repeatedly. With halted_at_ at 3, pages 0 to 2 can still be made.
void PreviewCanvas::make_page(int index)
{
    if (!pages_ || index < 0 || index >= pages_->page_count() || live_.count(index) != 0)
        return;
    if (halted_at_ >= 0 && index >= halted_at_)
        return;
    // The item list is complete before the scene is touched, so a failure in making it leaves no
    // half-filled group.
    PreviewPage page;
    try {
        page = pages_->make_page(index);
    } catch (...) {
        halted_at_ = index;
        // Live pages after the failed one go too: with 2, 3 and 6 live, a failure at 5 drops 6.
        // The iterator moves on before drop_page erases its entry.
        for (auto it = live_.lower_bound(index); it != live_.end();)
            drop_page((it++)->first);
        try {
            throw;
        } catch (const UserError&) {
            throw;
        } catch (const std::exception& error) {
            throw UserError(std::string("Nie można narysować podglądu: ") + error.what());
        }
    }
    auto* group = new PreviewPageGroup(index);
    group->setZValue(index);
    int order = 0;
    // The items become children of the group, so deleting the group deletes them.
    for (PreviewItem& item : page.items) {
        auto* scene_item = new PreviewSceneItem(std::move(item), index, group);
        scene_item->setZValue(order++);  // painting order within the page, explicit
    }
    scene_.addItem(group);
    live_[index] = group;
}

void PreviewCanvas::drop_page(int index)
{
    const auto found = live_.find(index);
    if (found == live_.end())
        return;
    // removeItem hands ownership back to the caller, hence the delete.
    scene_.removeItem(found->second);
    delete found->second;
    live_.erase(found);
}

// Pages are made within one margin of the view but dropped only beyond three, so small scrolls
// back and forth do not rebuild them. With a height of 600, a page plus gap of 1000 and top at
// 5000, pages touching 4000 to 6600 are made and those wholly outside 2000 to 8600 are dropped.
void PreviewCanvas::update_live_pages(bool report_failure)
{
    if (!pages_)
        return;
    const PreviewGeometry& g = pages_->geometry();
    const int n = g.page_count;
    std::vector<int> wanted;
    std::vector<int> far;
    if (!lazy_) {
        for (int i = 0; i < n; ++i)
            wanted.push_back(i);
    } else {
        const long long top = verticalScrollBar()->value();
        const long long height = std::max(1, viewport()->height());
        const long long margin = std::max<long long>(height, g.page_h + g.page_gap);
        const long long near_top = top - margin, near_bottom = top + height + margin;
        const long long far_top = top - 3 * margin, far_bottom = top + height + 3 * margin;
        const long long stride = std::max(1, g.page_h + g.page_gap);
        // The division gives an estimate, widened by one page at each end; the test on page_y
        // below decides. The clamp needs n to be at least 1.
        const long long first = std::clamp<long long>((near_top - PREVIEW_PAGE_PAD_Y - g.page_h) / stride - 1, 0, n - 1);
        const long long last = std::clamp<long long>((near_bottom - PREVIEW_PAGE_PAD_Y) / stride + 1, 0, n - 1);
        for (long long i = first; i <= last; ++i) {
            const long long y = g.page_y(static_cast<int>(i));
            if (y + g.page_h >= near_top && y <= near_bottom)
                wanted.push_back(static_cast<int>(i));
        }
        // Collected first and dropped later, because drop_page erases from the map this loop
        // walks.
        for (const auto& [index, items] : live_) {
            const long long y = g.page_y(index);
            if (y + g.page_h < far_top || y > far_bottom)
                far.push_back(index);
        }
    }
    for (int index : far)
        drop_page(index);
    for (int index : wanted) {
        try {
            make_page(index);
        } catch (...) {
            // The pages from there on stay empty, as after a redraw that ended
            // there; the operator hears of the first failure of a redraw only.
            const bool first_failure = !failure_reported_;
            // Set before the throw too, so a failure the redraw's caller has received is not
            // signalled again while scrolling.
            failure_reported_ = true;
            if (report_failure)
                throw;
            if (first_failure)
                emit page_failed(page_failure_message(index, std::current_exception()));
            return;
        }
    }
}

void PreviewCanvas::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    resize_timer_->start(PREVIEW_RESIZE_DELAY_MS);  // restarting cancels the pending redraw
    // A taller viewport can uncover further pages; they are filled in at the old scale until the
    // delayed redraw.
    update_live_pages(false);
}

void PreviewCanvas::wheelEvent(QWheelEvent* event)
{
    on_preview_mousewheel(event->angleDelta().y());
    event->accept();
}

void PreviewCanvas::on_preview_mousewheel(int delta)
{
    // At a viewport height of 604 the unit is 60, so a delta of -240 gives 2 units and moves 120
    // pixels down, while a delta of 60 gives 0 and does nothing. setValue keeps the result within
    // the bar's range.
    const int units = -delta / 120;  // truncated toward zero
    if (units == 0)
        return;
    const int unit = std::max(1, viewport()->height() / 10);
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + units * unit);
}

}  // namespace zelvor
