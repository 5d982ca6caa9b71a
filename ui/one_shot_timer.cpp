#include "ui/one_shot_timer.h"

namespace zelvor {

EventLoopTimer::EventLoopTimer()
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { fire(); });
}

void EventLoopTimer::start(int delay_ms)
{
    timer_.start(delay_ms);  // restarting cancels the pending timeout
}

}  // namespace zelvor
