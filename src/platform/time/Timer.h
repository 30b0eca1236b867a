// A repeating timer on the main thread. Timers never fire by themselves: Stage::tick() calls
// Timer::fireDue() once per frame (step 2 of the frame), so a timer fires between frames on the
// same thread as everything else, and a test drives it with a ManualClock.
//
// A running timer fires at most once per tick, when `delay` ms have passed since it started or
// last fired by schedule. Periods missed while the game was not ticking are dropped, not queued:
// after a late tick the next period counts from the late firing.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>

namespace platform {

class Timer : public EventDispatcher {
public:
    // repeatCount 0 repeats forever.
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;

    void start();
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    bool running() const { return isRunning; }
    int currentCount() const { return count; }
    double delay() const { return delayMs; }
    // Takes effect from the next period. Delays below 1 ms are raised to 1 ms.
    void setDelay(double ms);
    int repeatCount() const { return repeats; }
    void setRepeatCount(int n) { repeats = n < 0 ? 0 : n; }

    // Fires every running timer that is due at `nowMs`, in the order they fall due (ties in
    // the order they were started). Timers started by a handler wait for the next call.
    static void fireDue(std::int64_t nowMs);
    // Fires due timers at the current clock().
    static void fireDue();
    static int runningCount();

private:
    void fire(std::int64_t nowMs);

    double delayMs;
    int repeats;
    int count = 0;
    bool isRunning = false;
    std::int64_t dueMs = 0;
    std::uint64_t startOrder = 0;
};

} // namespace platform
