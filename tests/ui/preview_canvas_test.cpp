// The canvas widget on the offscreen platform: the redraw, scene items with
// their roles, the wheel, the debounced resize and the lazily made pages.

#include "core/user_error.h"
#include "preview/preview_test_support.h"
#include "render/preview/preview_png.h"
#include "ui/manual_timer.h"
#include "ui/preview_canvas.h"
#include "ui/preview_scene_item.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace zelvor {
namespace {

using namespace preview_test;

// A canvas whose viewport is exactly width x height.
std::unique_ptr<PreviewCanvas> shown_canvas(int width, int height)
{
    // The preview's scale and positions follow from the viewport width, so the tests need it
    // exact. The first resize allows for the scroll bar by its size hint; the viewport's real
    // width is known only after the events have run.
    auto canvas = std::make_unique<PreviewCanvas>();
    canvas->show();
    const int bar = canvas->verticalScrollBar()->sizeHint().width();
    canvas->resize(width + bar, height);
    QCoreApplication::processEvents();
    // Corrects by what is missing or too much: if 980 was asked for and the viewport came out at
    // 966, the canvas grows by 14.
    if (canvas->viewport()->width() != width)
        canvas->resize(canvas->width() + width - canvas->viewport()->width(), height);
    QCoreApplication::processEvents();
    return canvas;
}

// Scene items by page, in painting order (the scene's own item list is not
// sorted: its linear index keeps insertion order across pages).
std::map<int, PreviewItems> scene_pages(const QGraphicsScene& scene)
{
    std::map<int, std::vector<const PreviewSceneItem*>> found;
    for (QGraphicsItem* item : scene.items())
        if (auto* preview = qgraphicsitem_cast<PreviewSceneItem*>(item))
            found[preview->page()].push_back(preview);
    std::map<int, PreviewItems> pages;
    for (auto& [page, items] : found) {
        // Sorted by z value, the items of one page from two canvases can be compared index by
        // index.
        std::sort(items.begin(), items.end(),
                  [](const PreviewSceneItem* a, const PreviewSceneItem* b) { return a->zValue() < b->zValue(); });
        for (const PreviewSceneItem* item : items)
            pages[page].push_back(item->preview_item());
    }
    return pages;
}

// The pages of a redraw, each one it makes noted; from `failing_from` on a page
// fails as one that can't be drawn even as the placeholder (memory running out).
class NotedPages : public PreviewPages {
public:
    // The default INT_MAX lets every page through, so the class then just takes notes.
    NotedPages(const PreviewSource& source, std::vector<GeneratedLabel> labels, int width, int failing_from = INT_MAX)
        : PreviewPages(source, std::move(labels), width), failing_from_(failing_from)
    {
    }
    PreviewPage make_page(int index) override
    {
        // Noted before the check, so a page that fails is in the list as well.
        made.push_back(index);
        if (index >= failing_from_)
            throw UserError("Nie można narysować strony zastępczej podglądu: zabrakło pamięci.");
        return PreviewPages::make_page(index);
    }

    std::vector<int> made;

private:
    int failing_from_;
};

// Each pallet gives one label and so one page, which lets a test choose the length of the batch.
std::vector<GeneratedLabel> labels_of(int pallets)
{
    FormValues form = default_form_values();
    form["pallets"] = std::to_string(pallets);
    return default_labels(form);
}

// Searches just what the scene holds now; with lazy pages, a page that has not been made adds
// nothing to the result.
std::vector<QGraphicsItem*> items_with_role(const QGraphicsScene& scene, const QString& role)
{
    std::vector<QGraphicsItem*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (item->data(PREVIEW_ITEM_ROLE).toString() == role)
            found.push_back(item);
    return found;
}

TEST(PreviewCanvas, DrawsThreeLabelsAt980)
{
    auto canvas = shown_canvas(980, 1000);
    ASSERT_EQ(canvas->canvas_width(), 980);
    canvas->draw_labels(preview_source(builtin_layout()), default_labels());
    EXPECT_DOUBLE_EQ(canvas->preview_scale(), 1.0);
    // 24 above, three pages of 840, two gaps of 36 and 24 below: 24 + 2520 + 72 + 24 = 2640.
    EXPECT_EQ(canvas->sceneRect(), QRectF(0, 0, 980, 2640));
    const auto background = items_with_role(*canvas->scene(), "canvas_background");
    ASSERT_EQ(background.size(), 1u);
    // The background belongs to no page, hence -1.
    EXPECT_EQ(background[0]->data(PREVIEW_ITEM_PAGE).toInt(), -1);
    const auto frames = items_with_role(*canvas->scene(), "page_frame");
    std::vector<double> tops;
    for (QGraphicsItem* frame : frames)
        tops.push_back(qgraphicsitem_cast<PreviewSceneItem*>(frame)->preview_item().at.y());
    // The items come from the scene in no promised order. Sorted, the page tops lie 840 + 36 = 876
    // apart: 24, 900, 1776.
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(tops, (std::vector<double>{24, 900, 1776}));
    EXPECT_EQ(items_with_role(*canvas->scene(), "hri_3").size(), 3u);
    EXPECT_EQ(items_with_role(*canvas->scene(), "barcode_1")[0]->data(PREVIEW_ITEM_KIND).toString(), "image");

    // The viewport shows the first page: its table frame painted in the outline colour.
    const QImage shot = canvas->viewport()->grab().toImage();
    // These points hold only at scale 1 with the view at the top: x 226 is on the table frame, x
    // 10 on the background beside the page and x 196 on the white of the page.
    EXPECT_EQ(shot.pixelColor(226, 300), QColor("#111111"));
    EXPECT_EQ(shot.pixelColor(10, 300), QColor("#efefef"));
    EXPECT_EQ(shot.pixelColor(196, 690), QColor("white"));
}

TEST(PreviewCanvas, EmptyBatchAndFailures)
{
    auto canvas = shown_canvas(500, 400);
    canvas->draw_labels(preview_source(builtin_layout()), {});
    // The 500 wide canvas less 48 leaves 452, so the scale is 452/592 and the page height 641.35,
    // rounded to 641. With 48 for the margins the scene is 689 high. An empty batch still shows
    // one page, number 0.
    EXPECT_EQ(canvas->sceneRect().height(), std::nearbyint(840 * 452.0 / 592.0) + 48);
    EXPECT_EQ(canvas->live_pages(), std::vector<int>{0});
    EXPECT_EQ(items_with_role(*canvas->scene(), "page_frame").size(), 1u);

    Json zero = builtin_layout();
    zero["page"]["page_w"] = 0;
    // Caught by hand rather than with EXPECT_THROW, because the message has to name the field at
    // fault.
    try {
        canvas->draw_labels(preview_source(zero), default_labels());
        ADD_FAILURE();
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("„page_w”"), std::string::npos);
    }
    EXPECT_TRUE(canvas->scene()->items().isEmpty());  // the redraw cleared the canvas before it failed

    Json broken = builtin_layout();
    // This layout fails later than the one with zero width: the background is already drawn when
    // the missing colour is met, so it stays, but no page counts as live.
    broken["colors"].erase("page_outline");
    EXPECT_THROW(canvas->draw_labels(preview_source(broken), default_labels()), UserError);
    EXPECT_EQ(items_with_role(*canvas->scene(), "canvas_background").size(), 1u);
    EXPECT_TRUE(canvas->live_pages().empty());
}

TEST(PreviewCanvas, WheelScrollsWholeUnits)
{
    auto canvas = shown_canvas(980, 500);
    canvas->draw_labels(preview_source(builtin_layout()), default_labels());
    QScrollBar* bar = canvas->verticalScrollBar();
    // Starting at 1000 leaves room both ways; at either end the bar would clamp and a move would
    // look too small.
    bar->setValue(1000);
    struct Case {
        int delta;
        int moved;
    };
    // A full notch of 120 moves 50 units, against the sign of the delta: 240 gives -100 and -360
    // gives 150. Parts of a notch are cut off towards zero, so -119 moves nothing, where rounding
    // down would give a whole step.
    for (const Case& c : {Case{60, 0}, Case{-120, 50}, Case{240, -100}, Case{-119, 0}, Case{-360, 150}}) {
        const int before = bar->value();
        canvas->on_preview_mousewheel(c.delta);
        EXPECT_EQ(bar->value() - before, c.moved) << c.delta;
    }
    // A wheel event over the canvas itself takes the same road.
    const int before = bar->value();
    QWheelEvent event(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas->viewport(), &event);
    EXPECT_EQ(bar->value() - before, 50);
}

TEST(PreviewCanvas, TenResizesWithinFiftyMillisecondsGiveOneRedraw)
{
    auto canvas = shown_canvas(200, 100);
    test::ManualClock clock;
    auto owned = std::make_unique<test::ManualTimer>(clock);
    // The canvas takes ownership of the timer below, so the test keeps a plain pointer to drive
    // it.
    test::ManualTimer* timer = owned.get();
    canvas->set_resize_timer(std::move(owned));
    QSignalSpy due(canvas.get(), &PreviewCanvas::resize_redraw_due);
    struct Step {
        long long advance_ms;  // after the previous step
        int redraws;           // due by then
    };
    // Ten changes 5 ms apart (45 ms), then the clock runs on past 80 ms after the last.
    for (int i = 0; i < 10; ++i) {
        // Nine steps of 5 ms put the last change at 45 ms. Each change starts the timer anew, so
        // none of the earlier timeouts is ever reached.
        if (i > 0)
            timer->advance(5);
        canvas->resize(canvas->width() + 3, 100);
        ASSERT_EQ(due.count(), 0) << "change " << i;
    }
    EXPECT_EQ(timer->last_delay_ms(), 80);
    // The last change at 45 ms is due at 125 ms. The steps end at 124 ms (no redraw), 125 ms (one)
    // and 325 ms (still one, as the timer is one-shot).
    for (const Step& step : {Step{79, 0}, Step{1, 1}, Step{200, 1}}) {
        timer->advance(step.advance_ms);
        EXPECT_EQ(due.count(), step.redraws) << "at " << clock.now_ms() << " ms";
    }
    // A change after the redraw starts a burst of its own.
    canvas->resize(canvas->width() - 3, 100);
    timer->advance(80);
    EXPECT_EQ(due.count(), 2);
}

TEST(PreviewCanvas, TheEventLoopTimerFiresOnceForABurst)
{
    auto canvas = shown_canvas(200, 100);
    QSignalSpy due(canvas.get(), &PreviewCanvas::resize_redraw_due);
    // No event is processed between the changes, so no timeout can come between them.
    for (int i = 0; i < 10; ++i)
        canvas->resize(canvas->width() + 3, 100);
    EXPECT_EQ(due.count(), 0);
    // The wait returns at the first signal. The 200 ms after it are longer than the 80 ms delay,
    // so a second timeout from the same burst would have time to show up in the count.
    ASSERT_TRUE(due.wait(5000));
    QTest::qWait(200);
    EXPECT_EQ(due.count(), 1);
}

TEST(PreviewCanvas, LongBatchMakesOnlyNearPages)
{
    FormValues form = default_form_values();
    form["pallets"] = "200";
    const std::vector<GeneratedLabel> labels = default_labels(form);
    auto canvas = shown_canvas(980, 700);
    canvas->draw_labels(preview_source(builtin_layout(), kelvardin_recipient(), form), labels);
    // The scene has its full height from the start, though few pages exist: 24 + 168000 + 7164 +
    // 24 = 175212. The scroll bar therefore covers the whole batch.
    EXPECT_EQ(canvas->sceneRect().height(), 24 + 200 * 840 + 199 * 36 + 24);
    const std::vector<int> at_top = canvas->live_pages();
    // The viewport of 700 is lower than one page of 840, so at most two pages are in view; the
    // bound leaves room for neighbours made ahead.
    EXPECT_LE(at_top.size(), 4u);
    EXPECT_EQ(at_top.front(), 0);
    // Setting the bar makes the pages within the call; no events are processed before live_pages
    // is read.
    canvas->verticalScrollBar()->setValue(canvas->page_geometry()->page_y(120));
    const std::vector<int> there = canvas->live_pages();
    EXPECT_LE(there.size(), 6u);
    EXPECT_TRUE(std::find(there.begin(), there.end(), 120) != there.end());
    EXPECT_TRUE(std::find(there.begin(), there.end(), 0) == there.end());
    // A page listed as live must also have its items in the scene, so the text of page 120 is
    // looked for there.
    const auto hri = items_with_role(*canvas->scene(), "hri_3");
    bool found = false;
    for (QGraphicsItem* item : hri)
        found = found || item->data(PREVIEW_ITEM_PAGE).toInt() == 120;
    EXPECT_TRUE(found);
}

TEST(PreviewCanvas, ScrollingFarMakesThePagesThereAndNoneBetween)
{
    auto canvas = shown_canvas(980, 700);
    auto owned = std::make_unique<NotedPages>(preview_source(builtin_layout()), labels_of(200), 980);
    // The pointer is good as long as the canvas holds these pages, so it must not be used after
    // another redraw.
    NotedPages* pages = owned.get();
    canvas->draw_pages(std::move(owned));
    const std::vector<int> at_top = pages->made;
    ASSERT_FALSE(at_top.empty());
    EXPECT_LE(*std::max_element(at_top.begin(), at_top.end()), 3);
    // Cleared so that the list below holds just what the jump made. Had the canvas walked there
    // page by page, numbers such as 4 or 60 would appear.
    pages->made.clear();
    canvas->verticalScrollBar()->setValue(canvas->page_geometry()->page_y(120));
    ASSERT_FALSE(pages->made.empty());
    for (int index : pages->made)
        EXPECT_TRUE(index >= 117 && index <= 123) << index;
    for (int index : canvas->live_pages())
        EXPECT_TRUE(index >= 117 && index <= 123) << index;  // the pages at the top are dropped
}

TEST(PreviewCanvas, APageThatFailsWhileScrollingIsReportedOnce)
{
    auto canvas = shown_canvas(980, 700);
    QSignalSpy failed(canvas.get(), &PreviewCanvas::page_failed);
    const PreviewSource source = preview_source(builtin_layout());
    // Pages from index 5 on fail, but the view at the top needs none of them, so the redraw itself
    // succeeds and nothing is reported yet.
    canvas->draw_pages(std::make_unique<NotedPages>(source, labels_of(20), 980, 5));
    EXPECT_EQ(failed.count(), 0);
    QScrollBar* bar = canvas->verticalScrollBar();
    // A copy, because the redraws below give the canvas new pages while the positions are still
    // needed here.
    const PreviewGeometry g = *canvas->page_geometry();
    // The order matters: it goes past the failing page, further on, back to 6, up to good pages at
    // 0 and down again to 8. None of these visits may report the failure a second time.
    for (int page : {6, 7, 12, 19, 6, 0, 8}) {
        bar->setValue(g.page_y(page));
        for (int live : canvas->live_pages())
            EXPECT_LT(live, 5) << "scrolled to " << page;  // the failed page and those after it stay empty
    }
    ASSERT_EQ(failed.count(), 1);
    // The message counts pages from 1, so index 5 is page 6.
    EXPECT_EQ(failed.at(0).at(0).toString().toStdString(),
              "Podgląd nie pokazuje strony nr 6 ani dalszych. "
              "Nie można narysować strony zastępczej podglądu: zabrakło pamięci.");

    // A failure in the redraw itself goes to its caller, not to the signal.
    EXPECT_THROW(canvas->draw_pages(std::make_unique<NotedPages>(source, labels_of(20), 980, 1)), UserError);
    bar->setValue(g.page_y(3));
    EXPECT_EQ(failed.count(), 1);

    // Each redraw reports its own failure once.
    canvas->draw_pages(std::make_unique<NotedPages>(source, labels_of(20), 980, 10));
    // The first scroll reaches the pages that fail from 10 on and adds the second signal; the next
    // one stays silent.
    bar->setValue(g.page_y(11));
    bar->setValue(g.page_y(15));
    EXPECT_EQ(failed.count(), 2);
}

TEST(PreviewCanvas, LazyPagesShowExactlyWhatAFullRedrawShows)
{
    FormValues form = default_form_values();
    form["pallets"] = "6";
    const std::vector<GeneratedLabel> labels = default_labels(form);
    Json layout = builtin_layout();
    layout["free_texts"] = Json::array({Json{{"text", "Probe"}, {"x", 300}, {"y", 700}}});
    const PreviewSource source = preview_source(layout, kelvardin_recipient(), form);

    auto lazy = shown_canvas(700, 400);
    auto full = shown_canvas(700, 400);
    full->set_lazy_pages(false);
    lazy->draw_labels(source, labels);
    full->draw_labels(source, labels);
    ASSERT_EQ(full->live_pages().size(), 6u);
    // If the lazy canvas had made all six pages at once, the comparison below would prove nothing
    // about pages made on scrolling.
    ASSERT_LT(lazy->live_pages().size(), 6u);

    std::map<int, PreviewItems> seen;
    const int bottom = lazy->verticalScrollBar()->maximum();
    // Steps of 170 are shorter than the 400 high view, so neighbouring views overlap and no row is
    // skipped. The last step is cut to the bottom, and the loop ends only after the bottom has
    // been compared.
    for (int top = 0;; top = std::min(bottom, top + 170)) {
        lazy->verticalScrollBar()->setValue(top);
        full->verticalScrollBar()->setValue(top);
        QCoreApplication::processEvents();
        const QImage a = lazy->viewport()->grab().toImage();
        const QImage b = full->viewport()->grab().toImage();
        ASSERT_EQ(a, b) << "scrolled to " << top;
        // Pages are dropped as the view moves on, so their items are gathered at each stop; at the
        // end the scene holds just the last few.
        for (auto& [page, items] : scene_pages(*lazy->scene()))
            seen[page] = items;
        if (top == bottom)
            break;
    }
    const std::map<int, PreviewItems> complete = scene_pages(*full->scene());
    EXPECT_EQ(seen.size(), complete.size());
    for (const auto& [page, items] : complete) {
        // A page never seen gives an empty list here and fails the size check, which also keeps
        // the index below within both lists.
        const PreviewItems& lazy_items = seen[page];
        ASSERT_EQ(lazy_items.size(), items.size()) << page;
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_TRUE(lazy_items[i] == items[i]) << page << " " << items[i].role << " / " << lazy_items[i].role;
    }
}

TEST(PreviewCanvas, ThePngPainterShowsWhatTheCanvasShows)
{
    Json layout = builtin_layout();
    // A narrow text near the foot of an 840 high page, so wrapped lines are part of what is
    // compared.
    layout["free_texts"] = Json::array({Json{{"text", "Ein langer Text, der umbrochen wird"}, {"x", 20}, {"y", 820},
                                             {"width", 90}}});
    const PreviewSource source = preview_source(layout);
    const std::vector<GeneratedLabel> labels = default_labels();
    auto canvas = shown_canvas(700, 400);
    canvas->draw_labels(source, labels);
    canvas->verticalScrollBar()->setValue(700);
    QCoreApplication::processEvents();
    // QImage counts images of different formats as unequal even if their pixels agree, so the
    // screenshot is converted before the comparison.
    const QImage shot = canvas->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    PreviewPages pages(source, labels, 700);
    // Rows 700 to 1100 are the 400 rows the viewport shows when scrolled to 700, and the pages are
    // laid out for the same width of 700.
    const QImage band = paint_preview_image(pages, PreviewBand{700, 1100});
    ASSERT_EQ(shot.size(), band.size());
    EXPECT_TRUE(shot == band);
}

}  // namespace
}  // namespace zelvor
