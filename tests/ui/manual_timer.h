#pragma once
// A one-shot timer on a clock that only the test moves: the canvas's resize
// redraw counted at exact times, whatever else the machine is doing.

#include "ui/one_shot_timer.h"

#include <optional>

namespace zelvor::test {

class ManualClock {
public:
    long long now_ms() const { return now_ms_; }
    void advance(long long ms) { now_ms_ += ms; }

private:
    long long now_ms_ = 0;
};

class ManualTimer : public OneShotTimer {
public:
    explicit ManualTimer(ManualClock& clock) : clock_(clock) {}
    void start(int delay_ms) override
    {
        due_at_ = clock_.now_ms() + delay_ms;
        last_delay_ms_ = delay_ms;
    }
    // Moves the clock on and fires when the pending timeout has come.
    void advance(long long ms)
    {
        clock_.advance(ms);
        if (due_at_ && *due_at_ <= clock_.now_ms()) {
            due_at_.reset();
            fire();
        }
    }
    bool pending() const { return due_at_.has_value(); }
    int last_delay_ms() const { return last_delay_ms_; }

private:
    ManualClock& clock_;
    std::optional<long long> due_at_;
    int last_delay_ms_ = 0;
};

}  // namespace zelvor::test
