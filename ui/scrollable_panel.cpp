#include "ui/scrollable_panel.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace zelvor {

ScrollablePanel::ScrollablePanel(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    canvas_ = new QScrollArea(this);
    canvas_->setProperty("role", "form_canvas");
    canvas_->setFrameShape(QFrame::NoFrame);
    canvas_->setFocusPolicy(Qt::NoFocus);
    canvas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The inner frame takes the canvas's width; its height grows with the rows.
    canvas_->setWidgetResizable(true);
    inner_ = new QWidget;
    inner_->setProperty("role", "inner");
    canvas_->setWidget(inner_);
    layout->addWidget(canvas_);
}

void ScrollablePanel::scroll_steps(int steps)
{
    QScrollBar* bar = canvas_->verticalScrollBar();
    bar->setValue(bar->value() + steps * (canvas_->viewport()->height() / 10));
}

void ScrollablePanel::scroll_to_top()
{
    canvas_->verticalScrollBar()->setValue(0);
}

}  // namespace zelvor
