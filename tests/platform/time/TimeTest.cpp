// The manual clock, timers fired from the frame and frame pacing.
#include "platform/time/Clock.h"
#include "platform/time/FrameRate.h"
#include "platform/time/Timer.h"
#include "platform/time/TimerEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

// Thirty steps of 33.33 ms must add up to 1000: dropping the fraction at each step would give only
// 30 * 33 = 990. The wall clock starts at the second argument and moves by the same amount.
TEST(Clock, ManualClockKeepsFractionsAndTheWallClock) {
    ManualClock c(0, 1000000);
    for (int i = 0; i < 30; ++i) {
        c.advance(1000.0 / 30);
    }
    EXPECT_EQ(c.millis(), 1000);
    EXPECT_EQ(c.wallMillis(), 1001000);
    c.advance(-5); // time does not run backwards
    EXPECT_EQ(c.millis(), 1000);
    // While the scope lives, getTimer() and platform::clock() read this manual clock.
    ClockScope scope(c);
    EXPECT_EQ(getTimer(), 1000);
    EXPECT_EQ(platform::clock().wallMillis(), 1001000);
}

TEST(Clock, ScopeRestoresTheSystemClock) {
    {
        ManualClock c(123456);
        ClockScope scope(c);
        EXPECT_EQ(platform::clock().millis(), 123456);
    }
    EXPECT_LT(platform::clock().millis(), 123456); // the test binary has not run for two minutes
    EXPECT_GT(platform::clock().wallMillis(), 1600000000000);
}

TEST(Timer, FiresOncePerPeriodAndCompletes) {
    ManualClock c;
    ClockScope scope(c);
    auto t = std::make_shared<Timer>(200, 3);
    std::vector<std::string> log;
    t->addEventListener(
        TimerEvent::TIMER, [&](Event&) { log.push_back("timer " + std::to_string(c.millis())); },
        t);
    t->addEventListener(
        TimerEvent::TIMER_COMPLETE, [&](Event&) { log.push_back("complete"); }, t);
    t->start();
    // Frames at 30 per second.
    for (int frame = 1; frame <= 30; ++frame) {
        // Integer division puts frames 6, 12 and 18 at exactly 200, 400 and 600 ms, the times the
        // log expects. Frames 19 to 30 show that nothing fires after the third tick.
        c.setMillis(frame * 1000 / 30);
        Timer::fireDue();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"timer 200", "timer 400", "timer 600", "complete"}));
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->currentCount(), 3);
}

TEST(Timer, LateTickFiresOnceAndDropsMissedPeriods) {
    ManualClock c;
    ClockScope scope(c);
    Timer t(100);
    int fired = 0;
    ListenerScope owner;
    t.addEventListener(
        TimerEvent::TIMER, [&](Event&) { ++fired; }, owner);
    t.start();
    // Ten periods of 100 ms have passed, yet a single call fires once. The next tick is then due
    // at 1100, so 1050 gives nothing.
    c.setMillis(1000);
    Timer::fireDue();
    EXPECT_EQ(fired, 1);
    c.setMillis(1050);
    Timer::fireDue();
    EXPECT_EQ(fired, 1);
    c.setMillis(1100);
    Timer::fireDue();
    EXPECT_EQ(fired, 2);
}

// Handlers change the set of timers while fireDue() is going through it. Timer a, started first,
// fires first and destroys b, which is also due at 100 ms and must not fire.
TEST(Timer, HandlersStopStartAndDestroyTimers) {
    ManualClock c;
    ClockScope scope(c);
    std::vector<std::string> log;
    auto a = std::make_shared<Timer>(100);
    auto b = std::make_shared<Timer>(100);
    auto late = std::make_shared<Timer>(10);
    ListenerScope owner;
    a->addEventListener(
        TimerEvent::TIMER,
        [&](Event&) {
            log.push_back("a");
            b.reset();     // destroyed before its turn
            late->start(); // started by a handler: waits for the next call
            a->stop();
        },
        owner);
    b->addEventListener(
        TimerEvent::TIMER, [&](Event&) { log.push_back("b"); }, owner);
    late->addEventListener(
        TimerEvent::TIMER, [&](Event&) { log.push_back("late"); }, owner);
    a->start();
    b->start();
    c.setMillis(100);
    Timer::fireDue();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    c.setMillis(200);
    Timer::fireDue();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "late"}));
    late->stop();
    // Timer a stopped itself and b was destroyed while running, so a zero count also shows that
    // destruction takes a timer off the running ones.
    EXPECT_EQ(Timer::runningCount(), 0);
}

TEST(Timer, ResetStopsAndClearsTheCount) {
    ManualClock c;
    ClockScope scope(c);
    Timer t(50, 0);
    t.start();
    c.setMillis(50);
    Timer::fireDue();
    EXPECT_EQ(t.currentCount(), 1);
    t.reset();
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 0);
    // A delay of 0 is raised to 1 ms.
    t.setDelay(0);
    EXPECT_EQ(t.delay(), 1);
}

TEST(FrameTicker, ThirtyFramesASecondAndZeroStops) {
    FrameTicker ticker(30);
    int frames = 0;
    for (int ms = 0; ms <= 1000; ms += 10) {
        frames += ticker.framesDue(ms);
    }
    EXPECT_EQ(frames, 30);
    // Frame 31 falls at 1033.33 ms; the remaining 33.33 is rounded up, so a wait of that length
    // does not end before the frame is due.
    EXPECT_EQ(ticker.millisToNextFrame(1000), 34);

    ticker.setFrameRate(0, 1000);
    EXPECT_EQ(ticker.framesDue(5000), 0);
    // With the rate at zero no frame is coming, and -1 says so in place of a wait.
    EXPECT_EQ(ticker.millisToNextFrame(5000), -1);

    ticker.setFrameRate(30, 0);
    // Ten seconds at 30 frames per second would owe 300 frames. Only 4 are handed out and the rest
    // are dropped, so asking again at the same time gives 0.
    EXPECT_EQ(ticker.framesDue(10000), 4); // a long stall catches up only a little
    EXPECT_EQ(ticker.framesDue(10000), 0);
}
