// The wheel goes to the area the pointer entered last, wherever it is now.

#include "ui_test_support.h"

#include "ui/wheel_routing.h"

#include <QEnterEvent>
#include <QWheelEvent>

namespace zelvor::test {
namespace {

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

void turn_wheel(QWidget* widget, int delta)
{
    QWheelEvent event(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(WheelRouting, TheAreaEnteredLastKeepsTheWheel)
{
    ensure_widget_application();
    QWidget window;
    auto* left = new QWidget(&window);
    auto* left_child = new QWidget(left);
    auto* right = new QWidget(&window);
    auto* top_bar = new QWidget(&window);
    std::vector<std::string> calls;
    WheelRouter router;
    router.bind_area(left, [&](int delta) { calls.push_back("left " + std::to_string(delta)); });
    router.bind_area(right, [&](int delta) { calls.push_back("right " + std::to_string(delta)); });

    turn_wheel(top_bar, 120);  // no area entered yet: ignored
    EXPECT_TRUE(calls.empty());
    enter(left_child);
    turn_wheel(top_bar, -240);
    enter(right);
    enter(top_bar);  // belongs to no area: the right one stays active
    turn_wheel(left_child, 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"left -240", "right 60"}));
}

TEST_F(WindowTest, TheLeftWheelScrollsWholeStepsOfATenthOfTheFormHeight)
{
    GS1App& window = open();
    QScrollArea* canvas = window.context().form_panel->canvas();
    canvas->widget()->setMinimumHeight(5000);
    QCoreApplication::processEvents();
    const int step = canvas->viewport()->height() / 10;
    ASSERT_GT(step, 0);
    window.on_left_mousewheel(60);
    EXPECT_EQ(canvas->verticalScrollBar()->value(), 0);
    window.on_left_mousewheel(-360);
    EXPECT_EQ(canvas->verticalScrollBar()->value(), 3 * step);
    window.on_left_mousewheel(120);
    EXPECT_EQ(canvas->verticalScrollBar()->value(), 2 * step);
    // A stage switch shows the stage from its top.
    click("project_nav_button");
    EXPECT_EQ(canvas->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace zelvor::test
