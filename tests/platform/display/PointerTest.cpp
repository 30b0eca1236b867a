// Pointer hit testing and the pointer event sequence, recorded as traces.
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/Multitouch.h"
#include "platform/input/TransformGestureEvent.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {
using Trace = std::vector<std::string>;

// Builds small stages out of filled rectangles and checks two things: which object a point
// resolves to, and which mouse events a series of pointer samples yields. The hit table asks the
// stage's pointer router directly, on a fresh stage per row and without a tick. The fixture tests
// go the whole way: a step advances a manual clock, queues one sample and ticks the stage, and the
// listeners append a line per event to a shared log. The log is then compared with the expected
// trace, so the order of events matters as much as their content.
std::shared_ptr<Sprite> box(const std::string& name, double x, double y, double w, double h,
                            double alpha = 1) {
    auto s = make<Sprite>();
    s->setName(name);
    s->setX(x);
    s->setY(y);
    s->graphics().beginFill(0x336699, alpha);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// The stage is recognised by address and gets a fixed label here. A point over nothing resolves to
// the stage and not to null, as the "empty stage" row shows, so the result is used without a null
// check.
std::string nameAt(Stage& stage, double x, double y) {
    DisplayObject* t = stage.pointerRouter().targetAt(x, y);
    return t == &stage ? "stage" : t->name();
}
} // namespace

TEST(PointerHitTest, WhoTakesThePointer) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> build;
        double x, y;
        const char* target;
    } cases[] = {
        {"empty stage", [](Stage&) {}, 5, 5, "stage"},
        {"a plain box", [](Stage& s) { s.addChild(box("a", 10, 10, 50, 50)); }, 20, 20, "a"},
        {"outside the box", [](Stage& s) { s.addChild(box("a", 10, 10, 50, 50)); }, 70, 20,
         "stage"},
        {"topmost wins",
         [](Stage& s) {
             s.addChild(box("under", 0, 0, 100, 100));
             // Later children lie on top. The point (60, 60) is inside both boxes, since "under"
             // spans 0..100 and "over" spans 50..150, so only the stacking order decides.
             s.addChild(box("over", 50, 50, 100, 100));
         },
         60, 60, "over"},
        {"an alpha-0 fill still hits",
         [](Stage& s) {
             s.addChild(box("under", 0, 0, 100, 100));
             // The last argument is the fill alpha. What counts is that the area was filled, not
             // whether anything can be seen there.
             s.addChild(box("clear", 0, 0, 100, 100, 0));
         },
         10, 10, "clear"},
        {"invisible objects do not hit",
         [](Stage& s) {
             s.addChild(box("under", 0, 0, 100, 100));
             // addChild returns the child, so the flag can be set in the same statement. The
             // hidden box is topmost, yet the search passes it and goes on to the box below.
             s.addChild(box("hidden", 0, 0, 100, 100))->setVisible(false);
         },
         10, 10, "under"},
        {"mouseEnabled and mouseChildren false let the tap through",
         [](Stage& s) {
             s.addChild(box("startButton", 0, 0, 100, 100));
             auto logo = s.addChild(box("logo", 0, 0, 200, 200));
             logo->addChild(box("logoPart", 0, 0, 50, 50));
             // Both flags are needed for the tap to fall through. This one takes out only logo's
             // own drawing; logoPart also covers (10, 10) and would still be hit if mouseChildren
             // stayed true.
             logo->setMouseEnabled(false);
             logo->setMouseChildren(false);
         },
         10, 10, "startButton"},
        {"mouseChildren false gives the child's hit to the container",
         [](Stage& s) {
             auto crate = s.addChild(box("crate", 0, 0, 10, 10));
             // The point (55, 55) lies outside crate's own 10x10 drawing and inside lid, which
             // spans 50..70. Crate therefore becomes the target purely through its child's area.
             crate->addChild(box("lid", 50, 50, 20, 20));
             crate->setMouseChildren(false);
         },
         55, 55, "crate"},
        {"mouseEnabled false keeps the children live",
         [](Stage& s) {
             auto crate = s.addChild(box("crate", 0, 0, 100, 100));
             crate->addChild(box("lid", 50, 50, 20, 20));
             // The flag applies to crate alone and not to its subtree, so lid at 50..70 still
             // answers for (55, 55).
             crate->setMouseEnabled(false);
         },
         55, 55, "lid"},
        {"mouseEnabled false: its own drawing lets the tap through",
         [](Stage& s) {
             s.addChild(box("beneath", 0, 0, 100, 100));
             auto crate = s.addChild(box("crate", 0, 0, 100, 100));
             // The tested point (10, 10) misses lid, which starts at 50, and touches only crate's
             // disabled drawing. The search then goes on to the sibling below.
             crate->addChild(box("lid", 50, 50, 20, 20));
             crate->setMouseEnabled(false);
         },
         10, 10, "beneath"},
        {"a shape's hit goes to its sprite",
         [](Stage& s) {
             auto holder = s.addChild(make<Sprite>());
             holder->setName("holder");
             // A shape is never reported itself in this case; its parent sprite is. The point (50,
             // 60) is 10 from the circle's centre, well within the radius of 20.
             auto shape = holder->addChild(make<Shape>());
             shape->graphics().beginFill(0);
             shape->graphics().drawCircle(50, 50, 20);
         },
         50, 60, "holder"},
        {"a bitmap's rectangle counts for its sprite",
         [](Stage& s) {
             auto holder = s.addChild(make<Sprite>());
             holder->setName("icon");
             // The shift puts the 30x30 bitmap at x 100..130, so stage point (110, 10) is (10, 10)
             // inside it. The sprite has no drawing of its own, so the hit can come only from the
             // bitmap.
             holder->addChild(make<Bitmap>(make<BitmapData>(30, 30)))->setX(100);
         },
         110, 10, "icon"},
        {"a disabled label inside a button gives the hit to the button",
         [](Stage& s) {
             auto button = s.addChild(box("button", 0, 0, 100, 40));
             auto label = button->addChild(make<TextField>());
             label->setName("label");
             // Without this line the label would be the target, because a text field takes the
             // pointer itself, as the next row shows.
             label->setMouseEnabled(false);
         },
         20, 20, "button"},
        {"a text field takes the pointer itself",
         [](Stage& s) {
             auto field = s.addChild(make<TextField>());
             field->setName("field");
         },
         20, 20, "field"},
        {"outside the mask nothing hits",
         [](Stage& s) {
             auto list = s.addChild(box("list", 0, 0, 300, 300));
             auto mask = s.addChild(box("mask", 0, 0, 100, 100));
             // The mask limits hits to 0..100 in both directions. The list's drawing reaches 300,
             // but (150, 150) is outside the mask and falls to the stage.
             list->setMask(mask);
         },
         150, 150, "stage"},
        {"inside the mask the masked object hits, not the mask",
         [](Stage& s) {
             auto list = s.addChild(box("list", 0, 0, 300, 300));
             auto mask = s.addChild(box("mask", 0, 0, 100, 100));
             // The mask was added last and would win as an ordinary child. Serving as a mask takes
             // it out of the search, so the list below it is hit.
             list->setMask(mask);
         },
         50, 50, "list"},
        {"scaled and rotated containers",
         [](Stage& s) {
             auto layer = s.addChild(make<Sprite>());
             layer->setX(200);
             layer->setScaleX(-2); // mirrored: local x 0..50 spans stage x 100..200
             // Stage x 150 maps back to local (150 - 200) / -2 = 25, inside the box's 0..50.
             layer->addChild(box("mirrored", 0, 0, 50, 50));
         },
         150, 20, "mirrored"},
        {"an even-odd hole does not hit",
         [](Stage& s) {
             auto ring = s.addChild(make<Sprite>());
             ring->setName("ring");
             ring->graphics().beginFill(0);
             ring->graphics().drawRect(0, 0, 100, 100);
             // The second rectangle belongs to the same fill, so a point inside both counts as
             // outside. The hole spans 25..75 and lets (50, 50) through to the stage.
             ring->graphics().drawRect(25, 25, 50, 50);
         },
         50, 50, "stage"},
    };
    for (const auto& c : cases) {
        auto stage = make<Stage>(960, 640);
        c.build(*stage);
        EXPECT_EQ(nameAt(*stage, c.x, c.y), c.target) << c.what;
    }
}

namespace {
// Holds the time source, stage and log that the pointer tests share. The clock must be declared
// before the scope that refers to it, since members are built in declaration order.
struct Pointer : ::testing::Test {
    ManualClock clock{0};
    ClockScope clockScope{clock};
    std::shared_ptr<Stage> stage = make<Stage>(960, 640);
    Trace log;

    // Logs seven event types heard on one object as listener, type, target, an optional "down" and
    // the local x cut to an integer. For example, "panel mouseDown button down @10" was heard on
    // panel, aimed at button, with the button held.
    void listen(const std::shared_ptr<DisplayObject>& o) {
        for (const auto* type : {&MouseEvent::MOUSE_DOWN, &MouseEvent::MOUSE_UP, &MouseEvent::CLICK,
                                 &MouseEvent::ROLL_OVER, &MouseEvent::ROLL_OUT,
                                 &MouseEvent::RELEASE_OUTSIDE, &MouseEvent::MOUSE_MOVE}) {
            // The closure keeps only a raw pointer, so an object does not keep itself alive
            // through its own listener. Passing the object as owner ties the listener's life to
            // it.
            o->addEventListener(
                *type,
                [this, o = o.get()](Event& e) {
                    auto& m = static_cast<MouseEvent&>(e);
                    auto* target = e.targetAs<DisplayObject>();
                    log.push_back(o->name() + " " + m.type() + " " + target->name() +
                                  (m.buttonDown ? " down" : "") + " @" +
                                  std::to_string(static_cast<int>(m.localX)));
                },
                o);
        }
    }
    // Handlers run inside tick(), so the log is complete when this returns. The default of 34 ms
    // is slightly longer than one frame at 30 frames a second; a larger value stands for a slow
    // gesture.
    void step(PointerKind kind, double x, double y, double ms = 34) {
        clock.advance(ms);
        stage->queuePointer(kind, x, y);
        stage->tick();
    }
};
} // namespace

TEST_F(Pointer, PressAndReleaseOnOneObjectClicks) {
    auto panel = stage->addChild(box("panel", 100, 0, 400, 400));
    auto button = panel->addChild(box("button", 10, 10, 50, 50));
    listen(panel);
    listen(button);
    // Stage x 120 is 20 inside panel, which starts at 100, and 10 inside button, which starts 10
    // further in. The first sample is already a press, so the roll-overs also carry "down".
    step(PointerKind::Down, 120, 20);
    // Releasing one pixel away still clicks, because press and release land on the same object.
    step(PointerKind::Up, 121, 20);
    // Target first, then the ancestors; roll over goes outermost first.
    EXPECT_EQ(log, (Trace{"panel rollOver panel down @20", "button rollOver button down @10",
                          "button mouseDown button down @10", "panel mouseDown button down @10",
                          "button mouseUp button @11", "panel mouseUp button @11",
                          "button click button @11", "panel click button @11"}));
}

TEST_F(Pointer, ReleaseGoesToWhatIsUnderThePointer) {
    auto a = stage->addChild(box("a", 0, 0, 100, 100));
    auto b = stage->addChild(box("b", 200, 0, 100, 100));
    listen(a);
    listen(b);
    step(PointerKind::Down, 50, 50);
    // One move yields three entries in a fixed order: roll-out of the old object, roll-over of the
    // new one, then the move itself.
    step(PointerKind::Move, 250, 50);
    // Object b gets the release, at local 260 - 200 = 60, but no click because the press began on
    // a. The pressed object hears releaseOutside last, with x in its own coordinates.
    step(PointerKind::Up, 260, 50);
    EXPECT_EQ(log, (Trace{"a rollOver a down @50", "a mouseDown a down @50",
                          // A roll-out while the button is held says so.
                          "a rollOut a down @250", "b rollOver b down @50",
                          "b mouseMove b down @50", "b mouseUp b @60", "a releaseOutside a @260"}));
}

TEST_F(Pointer, RollOutWithoutTheButtonAndWithinTheSameParent) {
    auto list = stage->addChild(box("list", 0, 0, 400, 100));
    auto left = list->addChild(box("left", 0, 0, 100, 100));
    auto right = list->addChild(box("right", 200, 0, 100, 100));
    // There is no listener on right, so its move shows up only by bubbling to list. Roll events do
    // not bubble: list hears nothing when left is rolled out.
    listen(list);
    listen(left);
    step(PointerKind::Move, 50, 50);
    // Drops the roll-overs and the move from entering, leaving only the two later steps to
    // compare.
    log.clear();
    step(PointerKind::Move, 250, 50); // from left to right: the list is not left
    step(PointerKind::Move, 600, 50); // off the list
    EXPECT_EQ(log, (Trace{"left rollOut left @250", "list mouseMove right @50",
                          "list rollOut list @600"}));
}

TEST_F(Pointer, HandlerRemovingThePressedObjectStopsTheClick) {
    auto button = stage->addChild(box("button", 0, 0, 100, 100));
    listen(button);
    // Registered after listen(), so the log entry for the release is written before the button is
    // disposed.
    button->addEventListener(
        MouseEvent::MOUSE_UP, [&](Event&) { button->dispose(); }, button);
    step(PointerKind::Down, 10, 10);
    step(PointerKind::Up, 10, 10);
    EXPECT_EQ(log, (Trace{"button rollOver button down @10", "button mouseDown button down @10",
                          "button mouseUp button @10"}));
    // Disposing the button also took it out of its parent's child list.
    EXPECT_EQ(stage->numChildren(), 0);
}

TEST_F(Pointer, ObjectDestroyedInItsOwnPressHandler) {
    // The handler and the test share one slot that holds the sprite, so the handler can give up
    // the test's reference from inside the dispatch.
    auto holder = std::make_shared<std::shared_ptr<Sprite>>(box("shot", 0, 0, 100, 100));
    stage->addChild(*holder);
    std::weak_ptr<Sprite> watch = *holder;
    (*holder)->addEventListener(
        MouseEvent::MOUSE_DOWN,
        [&, holder](Event&) {
            (*holder)->dispose();
            // The sprite stores this handler, which holds the slot, which holds the sprite.
            // Emptying the slot breaks that circle; otherwise watch would never expire.
            holder->reset();
            log.push_back("pressed");
        },
        ListenerOwner::strong());
    step(PointerKind::Down, 10, 10);
    step(PointerKind::Up, 10, 10);
    EXPECT_EQ(log, (Trace{"pressed"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(Pointer, FastDragSwipesTheObjectUnderThePress) {
    // A transparent fill still takes hits, so each press lands on world wherever it falls on the
    // stage.
    auto world = stage->addChild(box("world", 0, 0, 960, 640, 0));
    std::vector<std::string> swipes;
    world->addEventListener(
        TransformGestureEvent::GESTURE_SWIPE,
        [&](Event& e) {
            auto& g = static_cast<TransformGestureEvent&>(e);
            swipes.push_back(std::to_string(int(g.offsetX)) + "," + std::to_string(int(g.offsetY)));
        },
        world);
    step(PointerKind::Down, 500, 300);
    step(PointerKind::Move, 420, 300);
    // The drag covers -200 in x and 10 in y within 68 ms. The reported offset is a direction and
    // not a distance: x becomes -1 and the small y part becomes 0.
    step(PointerKind::Up, 300, 310);
    step(PointerKind::Down, 100, 100);
    step(PointerKind::Up, 100, 100, 1000); // a slow tap is no swipe
    EXPECT_EQ(swipes, (std::vector<std::string>{"-1,0"}));

    Multitouch::setSupportsGestureEvents(false);
    step(PointerKind::Down, 100, 100);
    // This drag is as long as the accepted one and takes only 34 ms, so only the switched-off
    // support holds it back.
    step(PointerKind::Up, 100, 300);
    // The setting is static and would outlast this test, so it has to be turned on again here.
    Multitouch::setSupportsGestureEvents(true);
    EXPECT_EQ(swipes.size(), 1u);
}

TEST_F(Pointer, HitTestPointWithAndWithoutShape) {
    auto ring = stage->addChild(make<Sprite>());
    ring->setX(100);
    ring->graphics().beginFill(0, 0);
    ring->graphics().drawCircle(50, 50, 50);
    // The circle's box spans 100..200 by 0..100 on the stage and its centre is (150, 50). The
    // point is 45 away on both axes, about 63.6 in all, which is beyond the radius of 50.
    EXPECT_TRUE(ring->hitTestPoint(105, 5, false)); // inside the box
    EXPECT_FALSE(ring->hitTestPoint(105, 5, true)); // outside the circle
    EXPECT_TRUE(ring->hitTestPoint(150, 50, true)); // alpha 0 still counts
    EXPECT_FALSE(ring->hitTestPoint(50, 50, false));
    // The value is in the ring's own coordinates: stage x 0 minus the ring's x of 100.
    EXPECT_DOUBLE_EQ(ring->mouseX(), -100); // the pointer has not moved yet
}
