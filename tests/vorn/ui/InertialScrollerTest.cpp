// Tap-or-drag timing, drag clamps, inertia and bounce-back of the scroller, on a fake clock.
#include "vorn/ui/InertialScroller.h"

#include <gtest/gtest.h>

#include <cmath>

using vorn::ui::InertialScroller;

namespace {
// Drives one scroller on a clock that moves when a test says so. The clock lambda captures this
// and reads time, so time is declared first to be initialised before the scroller is built, and a
// copied fixture would still read the original's clock.
struct Fixture {
    std::int32_t time = 1000;
    InertialScroller scroller;
    Fixture(double content, double view, bool vertical = true)
        : scroller(content, view, vertical, [this] { return time; }) {}
    void frame() {
        time += 33;
        scroller.update();
    }
    // Returns the number of updates made. A scroller that never comes to rest gives back limit
    // instead of hanging the test, so callers must compare the count as well.
    int framesUntilIdle(int limit = 1000) {
        int n = 0;
        while (scroller.state() != InertialScroller::STATE_IDLE && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
};
} // namespace

TEST(InertialScroller, ClickIsDecidedByTimeAloneAt125Ms) {
    for (auto [held, isClick] : {std::pair{125, true}, std::pair{126, false}}) {
        Fixture f(1000, 500);
        f.scroller.reportMouseDown(10, 300);
        f.time += held;
        // At 126 ms the same move counts as a drag, and the position becomes 300 - 100 = 200.
        f.scroller.reportMouseMove(10, 100); // within 125 ms this does nothing
        EXPECT_EQ(f.scroller.reportMouseUp(10, 100), isClick) << held;
        if (isClick) {
            EXPECT_EQ(f.scroller.scrollPos(), 0);
            EXPECT_EQ(f.scroller.state(), InertialScroller::STATE_IDLE);
        } else {
            EXPECT_EQ(f.scroller.scrollPos(), 200);
        }
    }
}

// The range runs from 0 to content - view, with 100 more at either end while dragging. For 1000 in
// 500 that is -100 to 600. For 100 in 500 the upper limit is 100 - 500 + 100 = -300, below the
// lower limit of -100, and the upper limit wins.
TEST(InertialScroller, DragIsClampedToTheOverScrollMargin) {
    struct Case {
        double content, view;
        int toY;
        double expected;
    };
    for (const Case& c :
         {Case{1000, 500, 1000, -100}, Case{1000, 500, -1000, 600}, Case{100, 500, -1000, -300}}) {
        Fixture f(c.content, c.view);
        f.scroller.reportMouseDown(0, 0);
        f.time += 200;
        f.scroller.reportMouseMove(0, c.toY);
        EXPECT_EQ(f.scroller.scrollPos(), c.expected) << c.content << " " << c.toY;
        EXPECT_EQ(f.scroller.state(), InertialScroller::STATE_DRAGGING);
    }
}

TEST(InertialScroller, BounceBackStepsEndExactlyOnTheBound) {
    Fixture f(1000, 500);
    f.scroller.scrollPos(600);
    f.scroller.reportMouseDown(0, 0);
    f.time += 500;
    f.scroller.reportMouseUp(0, 0); // held still: no speed, but out of bounds
    EXPECT_EQ(f.scroller.state(), InertialScroller::STATE_BOUNCING_BACK);
    f.frame();
    // Each update covers 30 % of the distance left to the bound at 500: 100, 70, 49, 34.3.
    EXPECT_DOUBLE_EQ(f.scroller.scrollPos(), 570);
    f.frame();
    EXPECT_DOUBLE_EQ(f.scroller.scrollPos(), 549);
    f.frame();
    EXPECT_DOUBLE_EQ(f.scroller.scrollPos(), 534.3);
    f.framesUntilIdle();
    EXPECT_EQ(f.scroller.scrollPos(), 500);

    // 100 past either end of whole-number bounds: done on the 15th update.
    for (double start : {-100.0, 600.0}) {
        // Repeated 30 % steps alone would still leave about 0.47 after 15 updates, so the exact
        // comparison below depends on the last step landing on the bound itself.
        Fixture g(1000, 500);
        g.scroller.scrollPos(start);
        g.scroller.reportMouseDown(0, 0);
        g.time += 500;
        g.scroller.reportMouseUp(0, 0);
        EXPECT_EQ(g.framesUntilIdle(), 15) << start;
        EXPECT_EQ(g.scroller.scrollPos(), start < 0 ? 0 : 500);
    }
}

// Content shorter than the view rests at 0 from either side, although content - view is -200
// there. The last case has a bound with a fraction, 1000.5 - 500 = 500.5, which must be reached
// without rounding to a whole number.
TEST(InertialScroller, ListsThatCouldNeverMeetTheEndTestComeToRest) {
    struct Case {
        double content, view, start, rest;
    };
    for (const Case& c :
         {Case{300, 500, 80, 0}, Case{300, 500, -60, 0}, Case{1000.5, 500, 600, 500.5}}) {
        Fixture f(c.content, c.view);
        f.scroller.scrollPos(c.start);
        f.scroller.reportMouseDown(0, 0);
        f.time += 500;
        f.scroller.reportMouseUp(0, 0);
        EXPECT_LT(f.framesUntilIdle(), 100) << c.content << " " << c.start;
        EXPECT_EQ(f.scroller.scrollPos(), c.rest);
    }
}

TEST(InertialScroller, FlickTravelsWithInertiaAndATapStopsIt) {
    Fixture f(100000, 500);
    f.scroller.scrollPos(1000);
    f.scroller.reportMouseDown(0, 1000);
    f.time += 200;
    f.scroller.reportMouseMove(0, 800);
    // Made at the moment of release, so the first inertial step spans one 33 ms frame, as the sum
    // below assumes.
    f.scroller.update(); // the owner updates every frame, during the drag too
    EXPECT_FALSE(f.scroller.reportMouseUp(0, 800));
    EXPECT_DOUBLE_EQ(f.scroller.scrollSpeed(), 1.0); // 200 units over 200 ms
    const double released = f.scroller.scrollPos();
    const int frames = f.framesUntilIdle();
    // Each update moves speed * elapsed ms and keeps 95 % of the speed.
    EXPECT_EQ(frames, 135);
    // The sum of 33 * 0.95^k for k from 0 to 134, about 659.4 units. The speed is about 0.00104
    // after 134 updates and 0.00098 after 135, where the scroller goes idle.
    EXPECT_NEAR(f.scroller.scrollPos() - released, 33.0 * (1 - std::pow(0.95, 135)) / 0.05, 1e-6);

    Fixture g(100000, 500);
    g.scroller.reportMouseDown(0, 1000);
    g.time += 200;
    g.scroller.reportMouseMove(0, 800);
    g.scroller.reportMouseUp(0, 800);
    g.frame();
    // The press comes while the list still coasts. Released after 50 ms it counts as a tap, and
    // the next frame must not move the list.
    g.scroller.reportMouseDown(0, 0);
    g.time += 50;
    EXPECT_TRUE(g.scroller.reportMouseUp(0, 0));
    const double stopped = g.scroller.scrollPos();
    g.frame();
    EXPECT_EQ(g.scroller.scrollPos(), stopped);
}

TEST(InertialScroller, TurningBackMovesTheAnchorButNotTheTimeStamp) {
    Fixture f(10000, 500);
    f.scroller.reportMouseDown(0, 1000);
    f.time += 200;
    f.scroller.reportMouseMove(0, 700); // d = 300
    f.time += 100;
    f.scroller.reportMouseMove(0, 800); // d = 200 < 300: anchor moves to 800
    EXPECT_EQ(f.scroller.scrollPos(), 200);
    f.time += 100;
    f.scroller.reportMouseUp(0, 900); // speed from the new anchor over all 400 ms
    // The old anchor at 1000 would give +100 / 400, the wrong direction. Restarting the time at
    // the turn would give -100 / 100, four times too fast.
    EXPECT_DOUBLE_EQ(f.scroller.scrollSpeed(), -100.0 / 400);
}

TEST(InertialScroller, WritingThePositionCancelsInertia) {
    // A horizontal scroller, so the drag is in x and y stays 0.
    Fixture f(10000, 500, false);
    f.scroller.reportMouseDown(1000, 0);
    f.time += 200;
    f.scroller.reportMouseMove(800, 0);
    f.scroller.reportMouseUp(800, 0);
    EXPECT_EQ(f.scroller.state(), InertialScroller::STATE_INERTIAL_SLOWING);
    f.scroller.scrollPos(42);
    EXPECT_EQ(f.scroller.state(), InertialScroller::STATE_IDLE);
    f.frame();
    EXPECT_EQ(f.scroller.scrollPos(), 42);
}
