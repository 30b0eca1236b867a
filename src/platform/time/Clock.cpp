// The system clock and the process-wide clock slot.
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>

namespace platform {

namespace {
// Real time is read as steady-clock nanoseconds since construction, while the manual clock counts
// whole microseconds and carries the rest in pendingMicros. Readers go through clock(), which
// takes the installed pointer or falls back to a system clock built on first use.
std::int64_t steadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SystemClock& systemClock() {
    static SystemClock* c = new SystemClock(); // never destroyed: used until exit
    return *c;
}

Clock* current = nullptr;
} // namespace

SystemClock::SystemClock() : startNanos(steadyNanos()) {}

std::int64_t SystemClock::millis() const {
    return (steadyNanos() - startNanos) / 1000000;
}

std::int64_t SystemClock::wallMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

ManualClock::ManualClock(std::int64_t startMillis, std::int64_t wallStartMillis)
    : micros(startMillis * 1000), wallStart(wallStartMillis - startMillis) {}

void ManualClock::advance(double ms) {
    // Written as a negated test so that NaN is turned away along with zero and negative steps.
    if (!(ms > 0)) {
        return;
    }
    pendingMicros += ms * 1000;
    // The small allowance absorbs rounding error, so repeated thirds of a frame add up.
    const double whole = std::floor(pendingMicros + 1e-6);
    pendingMicros -= whole;
    // The allowance can round the sum up to the next whole number, which leaves a tiny negative
    // remainder.
    if (pendingMicros < 0) {
        pendingMicros = 0;
    }
    micros += static_cast<std::int64_t>(whole);
}

void ManualClock::setMillis(std::int64_t ms) {
    // Read before micros changes, because wallMillis() depends on it; the wall time then stays put
    // while millis() jumps.
    const std::int64_t wall = wallMillis();
    micros = ms * 1000;
    wallStart = wall - ms;
}

Clock& clock() {
    return current ? *current : systemClock();
}

Clock* setClock(Clock* replacement) {
    Clock* previous = current;
    current = replacement;
    return previous;
}

int getTimer() {
    return static_cast<int>(clock().millis());
}

} // namespace platform
