// Swipe recognition and the input event types.
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/SwipeDetector.h"
#include "platform/input/TransformGestureEvent.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SwipeDetector, FastStraightDragsOnly) {
    // The rows sit close to the limits: 500 ms still counts and 501 does not, 60 pixels are enough
    // and 49 are not. The diagonal is long and quick enough, but 80 across against 100 along is
    // not straight.
    struct Case {
        const char* what;
        double dx, dy;
        std::int64_t ms;
        bool swipe;
        int offsetX, offsetY;
    } cases[] = {
        {"right", 120, 10, 200, true, 1, 0},     {"left", -80, 0, 100, true, -1, 0},
        {"down", 5, 60, 300, true, 0, 1},        {"up", 0, -200, 500, true, 0, -1},
        {"too slow", 200, 0, 501, false, 0, 0},  {"too short", 49, 0, 100, false, 0, 0},
        {"diagonal", 100, 80, 100, false, 0, 0},
    };
    for (const auto& c : cases) {
        // A new detector for each case keeps a press or a result from one drag out of the next.
        SwipeDetector d;
        Swipe s;
        EXPECT_FALSE(d.feed(PointerKind::Down, 100, 100, 1000, s));
        // The move halfway must not report anything, even when the drag already looks like a
        // swipe; only the release decides.
        EXPECT_FALSE(d.feed(PointerKind::Move, 100 + c.dx / 2, 100 + c.dy / 2, 1000 + c.ms / 2, s));
        EXPECT_EQ(d.feed(PointerKind::Up, 100 + c.dx, 100 + c.dy, 1000 + c.ms, s), c.swipe)
            << c.what;
        if (c.swipe) {
            EXPECT_EQ(s.offsetX, c.offsetX) << c.what;
            EXPECT_EQ(s.offsetY, c.offsetY) << c.what;
            // The start is the press point, not the point of the later move or release.
            EXPECT_EQ(s.startX, 100);
        }
    }
    SwipeDetector d;
    Swipe s;
    // Measured from a zeroed start this would pass as a swipe of 500 pixels to the right in 10 ms,
    // so the detector has to know whether a press came first.
    EXPECT_FALSE(d.feed(PointerKind::Up, 500, 0, 10, s)); // a release without a press
}

TEST(InputEvents, TypesBubblingAndCopies) {
    EXPECT_EQ(MouseEvent::MOUSE_DOWN, "mouseDown");
    EXPECT_EQ(MouseEvent::MOUSE_UP, "mouseUp");
    EXPECT_EQ(MouseEvent::CLICK, "click");
    EXPECT_EQ(MouseEvent::MOUSE_MOVE, "mouseMove");
    EXPECT_EQ(MouseEvent::ROLL_OVER, "rollOver");
    EXPECT_EQ(MouseEvent::ROLL_OUT, "rollOut");
    EXPECT_EQ(KeyboardEvent::KEY_DOWN, "keyDown");
    EXPECT_EQ(KeyboardEvent::KEY_UP, "keyUp");
    EXPECT_EQ(Keyboard::BACK, 16777238u);

    MouseEvent m(MouseEvent::ROLL_OUT, false, 3, 4, true);
    m.stageX = 30;
    // The cast is not checked at run time, so clone() has to return a real MouseEvent. stageX was
    // set after construction, so the copy must carry it over and not just repeat the constructor's
    // arguments.
    auto copy = std::static_pointer_cast<MouseEvent>(m.clone());
    EXPECT_TRUE(copy->buttonDown);
    EXPECT_EQ(copy->stageX, 30);
    EXPECT_FALSE(copy->bubbles());
    EXPECT_NE(m.toString().find("buttonDown=true"), std::string::npos);

    KeyboardEvent k(KeyboardEvent::KEY_DOWN, Keyboard::BACK);
    // A key event built without flags is cancelable, so that preventDefault() below can take
    // effect.
    EXPECT_TRUE(k.cancelable());
    k.preventDefault();
    EXPECT_TRUE(k.isDefaultPrevented());
    EXPECT_EQ(std::static_pointer_cast<KeyboardEvent>(k.clone())->keyCode, Keyboard::BACK);

    TransformGestureEvent g(TransformGestureEvent::GESTURE_SWIPE, -1, 0);
    EXPECT_EQ(std::static_pointer_cast<TransformGestureEvent>(g.clone())->offsetX, -1);
}
