// The game's clocks: milliseconds since start (for waits and speeds) and the wall clock (for
// time stamps). One process-wide clock, replaceable so tests and the headless run drive time.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Whole milliseconds since the program (or the clock) started; never goes backwards.
    virtual std::int64_t millis() const = 0;
    // Unix epoch milliseconds.
    virtual std::int64_t wallMillis() const = 0;
};

// The real clocks of the machine.
class SystemClock : public Clock {
public:
    SystemClock();
    std::int64_t millis() const override;
    std::int64_t wallMillis() const override;

private:
    std::int64_t startNanos;
};

// A clock that moves only when told: tests and the headless backend.
class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t startMillis = 0,
                         std::int64_t wallStartMillis = 1767225600000); // 2026-01-01 00:00 UTC
    std::int64_t millis() const override { return micros / 1000; }
    std::int64_t wallMillis() const override { return wallStart + micros / 1000; }

    // Fractions of a millisecond are kept, so 30 advances of 1000/30 ms make exactly 1000 ms.
    void advance(double ms);
    void advanceMicros(std::int64_t us) { micros += us < 0 ? 0 : us; }
    void setMillis(std::int64_t ms);
    void setWallMillis(std::int64_t epochMs) { wallStart = epochMs - micros / 1000; }

private:
    std::int64_t micros;
    std::int64_t wallStart;
    double pendingMicros = 0; // the fraction of a microsecond not yet counted
};

// The clock in use (a SystemClock until replaced). Outside namespace platform call it as
// platform::clock(): plain clock() is the C library's.
Clock& clock();
// Installs `replacement` (nullptr restores the system clock) and returns the previous one.
// The caller keeps ownership.
Clock* setClock(Clock* replacement);
// Milliseconds since start as an int, the game's usual reading of the clock.
int getTimer();

// Installs a clock for a scope and puts the previous one back.
class ClockScope {
public:
    explicit ClockScope(Clock& c) : previous(setClock(&c)) {}
    ~ClockScope() { setClock(previous); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    Clock* previous;
};

} // namespace platform
