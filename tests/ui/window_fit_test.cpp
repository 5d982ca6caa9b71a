// The window on laptop screens: its sizes held to the screen's free area, both
// cards side by side within it, and each card scrolling to its last line.

#include "ui/window_fit.h"
#include "ui_test_support.h"

#include <QGraphicsView>
#include <QLabel>

namespace zelvor::test {
namespace {

TEST(WindowFit, TheWantedSizesWhereTheyFitTheFreeAreaOtherwise)
{
    const struct {
        QSize area;
        QSize size;
        QSize minimum;
        int preview_column;
    } cases[] = {
        {{2560, 1400}, {1560, 1080}, {1380, 900}, 920},
        {{1904, 1001}, {1560, 1001}, {1380, 900}, 920},  // 1920 x 1080 at 100 %, taskbar and frame left out
        {{1520, 793}, {1520, 793}, {1380, 793}, 920},     // 1920 x 1080 at 125 %: 1536 x 832 free
        {{1350, 689}, {1350, 689}, {1350, 689}, 834},     // 1366 x 768 at 100 %
        {{400, 300}, {400, 300}, {400, 300}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        const WindowFit fit = fit_window_to_area(c.area);
        EXPECT_EQ(fit.size, c.size);
        EXPECT_EQ(fit.minimum, c.minimum);
        EXPECT_EQ(fit.preview_column_minimum, c.preview_column);
    }
}

class WindowFitTest : public WindowTest {
protected:
    // The rectangle of `widget` in the coordinates of `ancestor`.
    static QRect rect_in(const QWidget* widget, const QWidget* ancestor)
    {
        return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
    }
};

TEST_F(WindowFitTest, OnA1366By768AndA125PercentScreenEveryCardScrollsToItsEnd)
{
    for (const QRect available : {QRect(0, 0, 1366, 728), QRect(0, 0, 1536, 824)}) {
        SCOPED_TRACE(testing::Message() << available.width() << "x" << available.height());
        GS1App& window = open();
        window.generate();
        click("project_nav_button");
        choose("print_mode_combo", "Zebra");
        window.fit_to_screen(available);
        QCoreApplication::processEvents();

        // The whole window, frame included, lies in the free area.
        const QRect outer = window.frameGeometry();
        EXPECT_TRUE(available.contains(outer))
            << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
        // Both cards at their minimum widths fit, so nothing is pushed out or overlaps.
        EXPECT_LE(window.centralWidget()->minimumSizeHint().width(), window.width());
        EXPECT_LE(window.centralWidget()->minimumSizeHint().height(), window.height());

        // The left card: scrolling brings the print button and the last line of
        // the check list wholly into view, and the last line ends the card.
        QScrollArea* form = window.context().form_panel->canvas();
        EXPECT_LE(rect_in(form, &window).bottom(), window.height() - 1);
        auto* print_button = find<QPushButton>("print_button");
        EXPECT_EQ(print_button->text(), "Drukuj na Zebra");
        auto* sizes = find<QLabel>("validation_gs1_sizes");
        EXPECT_FALSE(sizes->text().isEmpty());
        for (QWidget* widget : {static_cast<QWidget*>(print_button), static_cast<QWidget*>(sizes)}) {
            form->ensureWidgetVisible(widget, 0, 0);
            QCoreApplication::processEvents();
            EXPECT_TRUE(form->viewport()->rect().contains(rect_in(widget, form->viewport())))
                << widget->objectName().toStdString();
        }
        form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->viewport()->rect().contains(rect_in(sizes, form->viewport())));

        // The right card: at the end of its scrolling the last page's bottom is in view.
        QGraphicsView* preview = window.context().preview->canvas();
        EXPECT_LE(rect_in(preview, &window).bottom(), window.height() - 1);
        preview->verticalScrollBar()->setValue(preview->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QPoint end = preview->mapFromScene(preview->sceneRect().bottomLeft());
        EXPECT_LE(end.y(), preview->viewport()->height());
        window_.reset();
    }
}

}  // namespace
}  // namespace zelvor::test
