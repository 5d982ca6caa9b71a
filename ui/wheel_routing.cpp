#include "ui/wheel_routing.h"

#include <QApplication>
#include <QEvent>
#include <QWheelEvent>

namespace zelvor {

WheelRouter::~WheelRouter()
{
    if (installed_ && qApp != nullptr)
        qApp->removeEventFilter(this);
}

void WheelRouter::bind_area(QWidget* widget, WheelHandler handler)
{
    if (!installed_ && qApp != nullptr) {
        qApp->installEventFilter(this);
        installed_ = true;
    }
    widget->setMouseTracking(true);
    areas_.push_back({widget, std::move(handler)});
}

void WheelRouter::route(int delta)
{
    if (active_)
        active_(delta);
}

const WheelHandler* WheelRouter::area_of(QWidget* widget) const
{
    // The innermost bound widget wins: the preview canvas lies inside its card.
    for (QWidget* w = widget; w != nullptr; w = w->parentWidget())
        for (const Area& area : areas_)
            if (area.widget == w)
                return &area.handler;
    return nullptr;
}

bool WheelRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::MouseMove && type != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    // Popups (a combo box's open list) scroll themselves.
    if (widget->window()->windowType() == Qt::Popup)
        return false;
    if (type == QEvent::Wheel) {
        route(static_cast<QWheelEvent*>(event)->angleDelta().y());
        return true;
    }
    if (const WheelHandler* handler = area_of(widget))
        active_ = *handler;
    return false;
}

}  // namespace zelvor
