// Simple buttons and clips used as buttons, driven through the stage's real pointer routing.
#include "ClipWorld.h"

#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/input/MouseEvent.h"

using namespace platform;
using cliptest::ClipWorld;

namespace {

// Drives buttons from a small JSON library with pointer events and checks the state, the look and
// the clicks that result. Pointer events are queued on the stage and take effect in its next tick,
// so a test queues one, ticks once and then reads the outcome. The three looks share one size, 100
// by 40, so whether a point lies inside does not depend on the look being shown. The clip version
// has labelled frames in place of state objects, and button mode moves it between them.
const char* BUTTONS = R"({"symbols": {
  "Up": {"kind": "shape", "draw": [["fill", "#1C558F"], ["rect", 0, 0, 100, 40]]},
  "Over": {"kind": "shape", "draw": [["fill", "#2F7FC1"], ["rect", 0, 0, 100, 40]]},
  "Down": {"kind": "shape", "draw": [["fill", "#12355B"], ["rect", 0, 0, 100, 40]]},
  "Ok": {"kind": "button", "up": "Up", "over": "Over", "down": "Down"},
  "ClipButton": {"kind": "clip", "frames": 3, "labels": {"_up": 1, "_over": 2, "_down": 3},
    "scripts": {"1": ["stop"]},
    "children": [{"name": "Face", "symbol": "Up"}]}
}})";

// Pointer steps, each followed by a tick; 'E'/'D' enable and disable the button between them.
struct Step {
    char what; // 'm' move, 'd' down, 'u' up, 'E' enable, 'D' disable
    // The defaults lie in the middle of the 100 by 40 button, so a step without coordinates
    // happens on it. Enabling and disabling ignore them.
    double x = 50, y = 20;
};

} // namespace

TEST(SimpleButton, StatesClicksAndDisablingTable) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int clicks;
        SimpleButton::State endState;
    };
    // A click needs the press and the release on an enabled button. In "release outside" the
    // pointer leaves first, so the count is 0. In "disabled then enabled" the first press is lost
    // when the button is disabled, and the later press and release give the 1.
    const std::vector<Case> cases = {
        {"hover", {{'m'}}, 0, SimpleButton::State::Over},
        {"press", {{'m'}, {'d'}}, 0, SimpleButton::State::Down},
        {"click", {{'m'}, {'d'}, {'u'}}, 1, SimpleButton::State::Over},
        {"leave", {{'m'}, {'m', 300, 300}}, 0, SimpleButton::State::Up},
        {"release outside",
         {{'m'}, {'d'}, {'m', 300, 300}, {'u', 300, 300}},
         0,
         SimpleButton::State::Up},
        {"disabled mid-press", {{'m'}, {'d'}, {'D'}, {'u'}}, 0, SimpleButton::State::Up},
        {"disabled then enabled",
         {{'m'}, {'d'}, {'D'}, {'u'}, {'E'}, {'d'}, {'u'}},
         1,
         SimpleButton::State::Over},
        {"disabled ignores hover", {{'D'}, {'m'}, {'d'}}, 0, SimpleButton::State::Up},
    };
    for (const Case& k : cases) {
        // A new world for each row keeps a held press or a hover from reaching the next one.
        ClipWorld world(BUTTONS);
        auto button = world.library.createAs<SimpleButton>("Ok");
        ASSERT_NE(button, nullptr);
        button->setX(0);
        world.stage->addChild(button);
        int clicks = 0, ups = 0, stageClicks = 0;
        button->addEventListener(
            MouseEvent::CLICK, [&](Event&) { ++clicks; }, ListenerOwner::strong());
        button->addEventListener(
            MouseEvent::MOUSE_UP, [&](Event&) { ++ups; }, ListenerOwner::strong());
        world.stage->addEventListener(
            MouseEvent::CLICK, [&](Event&) { ++stageClicks; }, ListenerOwner::strong());
        for (const Step& s : k.steps) {
            switch (s.what) {
            case 'm':
                world.stage->queuePointer(PointerKind::Move, s.x, s.y);
                break;
            case 'd':
                world.stage->queuePointer(PointerKind::Down, s.x, s.y);
                break;
            case 'u':
                world.stage->queuePointer(PointerKind::Up, s.x, s.y);
                break;
            case 'E':
                button->setEnabled(true);
                break;
            case 'D':
                button->setEnabled(false);
                // Disabling acts at once: the state is back to Up before the tick below, even in
                // the middle of a press.
                EXPECT_EQ(button->state(), SimpleButton::State::Up) << k.what;
                break;
            }
            world.ticks(1);
        }
        EXPECT_EQ(clicks, k.clicks) << k.what;
        EXPECT_EQ(stageClicks, k.clicks) << k.what << ": clicks bubble only from an enabled button";
        EXPECT_EQ(button->state(), k.endState) << k.what;
        // The row that enables the button again ends with a real release, so zero releases can be
        // expected just here.
        if (std::string(k.what) == "disabled mid-press") {
            EXPECT_EQ(ups, 0) << "a disabled button keeps the release too";
        }
        // The look shown is the state's own object.
        const auto& look = k.endState == SimpleButton::State::Up     ? button->upState()
                           : k.endState == SimpleButton::State::Over ? button->overState()
                                                                     : button->downState();
        // Exactly one child shows that a new look replaces the old one and is not stacked on top
        // of it.
        EXPECT_EQ(button->numChildren(), 1) << k.what;
        EXPECT_EQ(button->getChildAt(0), look) << k.what;
    }
}

TEST(SimpleButton, HitAreaAndQuietStateSwaps) {
    ClipWorld world(BUTTONS);
    auto button = world.library.createAs<SimpleButton>("Ok");
    ASSERT_NE(button, nullptr);
    // A hit area smaller than the look: only its part of the button takes the pointer.
    auto small = make<Shape>();
    // The fill is fully transparent, yet it still catches the pointer, as the move to 10, 10 below
    // shows.
    small->graphics().beginFill(0, 0);
    small->graphics().drawRect(0, 0, 20, 20);
    button->setHitTestState(small);
    world.stage->addChild(button);
    int added = 0;
    // Listening starts after the button is on the stage, so its own arrival is not counted and any
    // count would come from a swapped look.
    world.stage->addEventListener(
        Event::ADDED, [&](Event&) { ++added; }, ListenerOwner::strong());
    // The point 60, 30 is inside the look but outside the 20 by 20 hit area, so the button stays
    // Up.
    world.stage->queuePointer(PointerKind::Move, 60, 30);
    world.ticks(1);
    EXPECT_EQ(button->state(), SimpleButton::State::Up);
    world.stage->queuePointer(PointerKind::Move, 10, 10);
    world.ticks(1);
    EXPECT_EQ(button->state(), SimpleButton::State::Over);
    EXPECT_EQ(added, 0) << "swapping looks raises nothing above the button";
}

TEST(SimpleButton, ClipUsedAsAButtonShowsItsLabels) {
    ClipWorld world(BUTTONS);
    auto clip = world.clip("ClipButton");
    clip->setButtonMode(true);
    world.ticks(1);
    EXPECT_EQ(clip->currentFrameLabel(), "_up");
    struct Step {
        PointerKind kind;
        double x, y;
        const char* label;
    };
    // The last move brings the pointer back onto the clip, which leaves it on "_over" for the
    // disabled check below.
    const std::vector<Step> steps = {
        {PointerKind::Move, 50, 20, "_over"}, {PointerKind::Down, 50, 20, "_down"},
        {PointerKind::Up, 50, 20, "_over"},   {PointerKind::Move, 400, 400, "_up"},
        {PointerKind::Move, 50, 20, "_over"},
    };
    for (const Step& s : steps) {
        world.stage->queuePointer(s.kind, s.x, s.y);
        world.ticks(1);
        EXPECT_EQ(clip->currentFrameLabel(), s.label);
        // Frame 1 alone has a stop script, so a clip left playing on "_over" or "_down" would run
        // on to the next look.
        EXPECT_FALSE(clip->isPlaying());
    }
    // Unlike SimpleButton, which drops to Up when disabled, the clip stays on the frame it shows;
    // an enabled one would go to "_down" on this press.
    clip->setEnabled(false);
    world.stage->queuePointer(PointerKind::Down, 50, 20);
    world.ticks(1);
    EXPECT_EQ(clip->currentFrameLabel(), "_over") << "a disabled clip button keeps its look";
}
