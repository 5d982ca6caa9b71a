// The window's preview canvas: its redraw after a resize on a clock the test
// moves, and a page that fails while the operator scrolls.

#include "app/current_preview_source.h"
#include "core/user_error.h"
#include "ui/manual_timer.h"
#include "ui/preview_canvas.h"
#include "ui/preview_scene_item.h"
#include "ui_test_support.h"

#include <QSignalSpy>

namespace zelvor::test {
namespace {

bool scene_shows_text(const QGraphicsScene& scene, const QString& text)
{
    for (QGraphicsItem* item : scene.items())
        if (auto* preview = qgraphicsitem_cast<PreviewSceneItem*>(item))
            if (preview->preview_item().text.contains(text))
                return true;
    return false;
}

// Pages from `failing_from` on can't be drawn even as the placeholder.
class FailingPages : public PreviewPages {
public:
    FailingPages(PreviewSource source, std::vector<GeneratedLabel> labels, int width, int failing_from)
        : PreviewPages(std::move(source), std::move(labels), width), failing_from_(failing_from)
    {
    }
    PreviewPage make_page(int index) override
    {
        if (index >= failing_from_)
            throw UserError("Nie można narysować strony zastępczej podglądu: zabrakło pamięci.");
        return PreviewPages::make_page(index);
    }

private:
    int failing_from_;
};

TEST_F(WindowTest, AResizeRedrawsTheLabelsOnce80MillisecondsAfterTheLastChange)
{
    GS1App& window = open();
    auto* canvas = find<PreviewCanvas>("preview");
    ManualClock clock;
    auto owned = std::make_unique<ManualTimer>(clock);
    ManualTimer* timer = owned.get();
    canvas->set_resize_timer(std::move(owned));
    QSignalSpy due(canvas, &PreviewCanvas::resize_redraw_due);
    click("generate_button");
    ASSERT_EQ(window.state().app.last_generated_labels.size(), 3u);
    // Typed after generation: the table shows it at the next redraw.
    type_into("product", "Neue Tueten 77");
    ASSERT_FALSE(scene_shows_text(*canvas->scene(), "Neue Tueten 77"));

    const int width_before = canvas->width();
    // Four changes 10 ms apart.
    for (int step = 0; step < 4; ++step) {
        if (step > 0)
            timer->advance(10);
        window.resize(window.width() + 20, window.height());
        QCoreApplication::processEvents();
    }
    ASSERT_NE(canvas->width(), width_before);
    timer->advance(79);  // 79 ms after the last change
    EXPECT_EQ(due.count(), 0);
    EXPECT_FALSE(scene_shows_text(*canvas->scene(), "Neue Tueten 77"));
    timer->advance(1);
    EXPECT_EQ(due.count(), 1);
    EXPECT_TRUE(scene_shows_text(*canvas->scene(), "Neue Tueten 77"));
    EXPECT_EQ(canvas->sceneRect().width(), canvas->canvas_width());
    timer->advance(500);
    EXPECT_EQ(due.count(), 1);
    EXPECT_TRUE(services_.boxes.empty());
}

TEST_F(WindowTest, APreviewPageThatFailsWhileScrollingShowsOneErrorBox)
{
    GS1App& window = open();
    type_into("pallets", "20");
    click("generate_button");
    ASSERT_EQ(window.state().app.last_generated_labels.size(), 20u);
    auto* canvas = find<PreviewCanvas>("preview");
    // The window's own source and labels, with pages from the sixth on failing.
    const PreviewSource source = make_preview_source(window.state().app, window.state().logo);
    canvas->draw_pages(std::make_unique<FailingPages>(source, window.state().app.last_generated_labels,
                                                      canvas->canvas_width(), 5));
    const PreviewGeometry g = *canvas->page_geometry();
    for (int page : {3, 6, 9, 14, 19, 2, 7})
        canvas->verticalScrollBar()->setValue(g.page_y(page));
    EXPECT_TRUE(services_.boxes.empty());  // the box waits until the scroll has ended
    QCoreApplication::processEvents();
    ASSERT_EQ(services_.boxes.size(), 1u);
    EXPECT_EQ(services_.boxes[0].kind, "error");
    EXPECT_EQ(services_.boxes[0].title, QString::fromUtf8("Błąd"));
    EXPECT_EQ(services_.boxes[0].text.toStdString(),
              "Podgląd nie pokazuje strony nr 6 ani dalszych. "
              "Nie można narysować strony zastępczej podglądu: zabrakło pamięci.");
    for (int page : {12, 18})
        canvas->verticalScrollBar()->setValue(g.page_y(page));
    QCoreApplication::processEvents();
    EXPECT_EQ(services_.boxes.size(), 1u);
}

}  // namespace
}  // namespace zelvor::test
