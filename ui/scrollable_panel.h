#pragma once
// A frame whose content scrolls vertically only and always spans its width.

#include <QFrame>
#include <QScrollArea>

namespace zelvor {

class ScrollablePanel : public QFrame {
    Q_OBJECT
public:
    explicit ScrollablePanel(QWidget* parent = nullptr);

    QScrollArea* canvas() const { return canvas_; }
    QWidget* inner() const { return inner_; }
    // One step is a tenth of the visible height; positive steps scroll down.
    void scroll_steps(int steps);
    void scroll_to_top();

private:
    QScrollArea* canvas_;
    QWidget* inner_;
};

}  // namespace zelvor
