#pragma once
// The one-shot timer behind the preview's redraw after a resize. The canvas
// runs on the event loop's timer; a test puts a clock it steps by hand in its
// place, so that it counts redraws at exact times on however busy a machine.

#include <QTimer>

#include <functional>

namespace zelvor {

class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Fires once `delay_ms` from now; a start while one is pending replaces it.
    virtual void start(int delay_ms) = 0;
    void set_handler(std::function<void()> handler) { handler_ = std::move(handler); }

protected:
    void fire()
    {
        if (handler_)
            handler_();
    }

private:
    std::function<void()> handler_;
};

// The event loop's single-shot timer.
class EventLoopTimer : public OneShotTimer {
public:
    EventLoopTimer();
    void start(int delay_ms) override;

private:
    QTimer timer_;
};

}  // namespace zelvor
