#pragma once
// Application-wide mouse-wheel routing: the wheel always goes to the handler
// of the wheel area the pointer entered last, wherever the pointer is now.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace zelvor {

using WheelHandler = std::function<void(int delta)>;

class WheelRouter : public QObject {
    Q_OBJECT
public:
    explicit WheelRouter(QObject* parent = nullptr) : QObject(parent) {}
    ~WheelRouter() override;

    // Installs the application-wide hook on first use.
    void bind_area(QWidget* widget, WheelHandler handler);
    bool has_active_handler() const { return static_cast<bool>(active_); }
    // What the hook does with one wheel turn: the active handler gets it.
    void route(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const WheelHandler* area_of(QWidget* widget) const;

    struct Area {
        QPointer<QWidget> widget;
        WheelHandler handler;
    };
    std::vector<Area> areas_;
    WheelHandler active_;
    bool installed_ = false;
};

}  // namespace zelvor
