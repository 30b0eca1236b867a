// Timer scheduling: a process-wide list of running timers, fired from the frame tick.
#include "platform/time/Timer.h"

#include "platform/time/Clock.h"
#include "platform/time/TimerEvent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

const std::string TimerEvent::TIMER = "timer";
const std::string TimerEvent::TIMER_COMPLETE = "timerComplete";

namespace {
struct Entry {
    Timer* timer;
    std::int64_t due;
    std::uint64_t order;
};

std::vector<Timer*>& runningTimers() {
    static auto* list = new std::vector<Timer*>(); // never destroyed: timers may outlive main
    return *list;
}

std::uint64_t nextOrder = 1;

void unlist(Timer* t) {
    auto& list = runningTimers();
    list.erase(std::remove(list.begin(), list.end(), t), list.end());
}
} // namespace

Timer::Timer(double ms, int repeatCount) : delayMs(1), repeats(repeatCount < 0 ? 0 : repeatCount) {
    setDelay(ms);
}

Timer::~Timer() {
    if (isRunning) {
        unlist(this);
    }
}

void Timer::setDelay(double ms) {
    delayMs = (ms >= 1 && std::isfinite(ms)) ? ms : 1;
}

void Timer::start() {
    if (isRunning) {
        return;
    }
    isRunning = true;
    dueMs = clock().millis() + static_cast<std::int64_t>(std::ceil(delayMs));
    startOrder = nextOrder++;
    runningTimers().push_back(this);
}

void Timer::stop() {
    if (!isRunning) {
        return;
    }
    isRunning = false;
    unlist(this);
}

void Timer::reset() {
    stop();
    count = 0;
}

int Timer::runningCount() {
    return static_cast<int>(runningTimers().size());
}

void Timer::fire(std::int64_t nowMs) {
    ++count;
    const std::int64_t period = static_cast<std::int64_t>(std::ceil(delayMs));
    dueMs += period;
    if (dueMs <= nowMs) {
        dueMs = nowMs + period;
    }
    const bool last = repeats > 0 && count >= repeats;
    if (last) {
        stop();
    }
    // A handler may destroy the timer: hold it if it is shared.
    auto keep = weak_from_this().lock();
    TimerEvent tick(TimerEvent::TIMER);
    dispatchEvent(tick);
    if (last) {
        TimerEvent done(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(done);
    }
}

void Timer::fireDue(std::int64_t nowMs) {
    // Collect first: handlers start, stop and destroy timers.
    static std::vector<Entry> due;
    const size_t base = due.size(); // re-entrant calls stack their entries
    for (Timer* t : runningTimers()) {
        if (t->dueMs <= nowMs) {
            due.push_back({t, t->dueMs, t->startOrder});
        }
    }
    std::sort(due.begin() + static_cast<std::ptrdiff_t>(base), due.end(),
              [](const Entry& x, const Entry& y) {
                  return x.due != y.due ? x.due < y.due : x.order < y.order;
              });
    for (size_t i = base; i < due.size(); ++i) {
        const Entry e = due[i];
        auto& list = runningTimers();
        // Still running, and the same start (not stopped and restarted by a handler)?
        if (std::find(list.begin(), list.end(), e.timer) == list.end() ||
            e.timer->startOrder != e.order || e.timer->dueMs > nowMs) {
            continue;
        }
        e.timer->fire(nowMs);
    }
    due.resize(base);
}

void Timer::fireDue() {
    fireDue(clock().millis());
}

} // namespace platform
