// Pinned timeline semantics: playhead, labels, spans, tweens and the frame order of the tick.
#include "ClipWorld.h"

#include "platform/clips/ClipEventRegistry.h"
#include "platform/display/Shape.h"

#include <cmath>

using namespace platform;
using cliptest::ClipWorld;

namespace {

// Moves clips from JSON libraries by ticks and by goto calls, then checks the playhead, the
// children present, the scripts run and the values tweened. A goto takes effect within the call,
// children and scripts included, while playing takes one tick per frame. A new clip spends its
// first tick showing frame 1, so playing from the start reaches frame n on tick n. Scripts make
// themselves known by sending events, and the world's log pairs each with its tick, so one list
// pins both order and timing.
const char* LIBRARY = R"({
  "symbols": {
    "Dot": {"kind": "shape", "draw": [["fill", "#FF0000"], ["circle", 0, 0, 5]]},
    "Spinner": {"kind": "clip", "frames": 10},
    "Walk": {"kind": "clip", "frames": 6,
      "labels": {"start": 1, "mid": 3, "end": 6},
      "scripts": {"6": ["event:looped"]},
      "children": [
        {"name": "Star", "symbol": "Dot", "frames": [3, 4]},
        {"name": "Base", "symbol": "Dot"}
      ]},
    "Show": {"kind": "clip", "frames": 5, "labels": {"on": 3},
      "scripts": {"on": ["event:shown"]},
      "children": [{"name": "Star", "symbol": "Dot", "frames": ["on", 4]}]},
    "Loop": {"kind": "clip", "frames": 8, "labels": {"again": 2},
      "scripts": {"2": ["event:at2"], "5": ["event:at5", "gotoAndPlay:again", "event:after"]}},
    "Holder": {"kind": "clip", "frames": 4, "children": [{"name": "Spin", "symbol": "Spinner"}]},
    "Later": {"kind": "clip", "frames": 5,
      "children": [{"name": "Spin", "symbol": "Spinner", "frames": [3, 5]}]},
    "Tweener": {"kind": "clip", "frames": 11,
      "children": [
        {"name": "Mover", "symbol": "Dot", "x": 0, "tween": "linear", "keys": [{"frame": 11, "x": 100}]},
        {"name": "Still", "symbol": "Dot", "x": 5}
      ]},
    "Stuck": {"kind": "clip", "frames": 3, "scripts": {"2": ["gotoAndStop:2"]}},
    "Order": {"kind": "clip", "frames": 3,
      "scripts": {"2": ["stop", "event:first", "event:second"]}}
  }
})";

} // namespace

TEST(MovieClip, FramesLabelsAndGotoTable) {
    struct Case {
        const char* what;
        std::function<void(MovieClip&)> act;
        int frame;
        bool playing;
        const char* label;
        const char* traceLine; // empty: no trace expected
    };
    // The label is the nearest one at or before the frame, so frame 4 reports "mid" from frame 3.
    // A goto that finds no frame changes nothing: "bad label" asks for a stop, yet the clip plays
    // on. nextFrame and prevFrame stop the clip even at an end, where there is nowhere to go.
    const std::vector<Case> cases = {
        {"fresh", [](MovieClip&) {}, 1, true, "start", ""},
        {"stop by label", [](MovieClip& c) { c.gotoAndStop("mid"); }, 3, false, "mid", ""},
        {"play by frame", [](MovieClip& c) { c.gotoAndPlay(4); }, 4, true, "mid", ""},
        {"last frame", [](MovieClip& c) { c.gotoAndStop("end"); }, 6, false, "end", ""},
        {"bad label", [](MovieClip& c) { c.gotoAndStop("nowhere"); }, 1, true, "start",
         "Frame label not found: nowhere in Walk"},
        {"frame 0", [](MovieClip& c) { c.gotoAndPlay(0); }, 1, true, "start",
         "Frame not found: 0 in Walk"},
        {"past the end", [](MovieClip& c) { c.gotoAndStop(7); }, 1, true, "start",
         "Frame not found: 7 in Walk"},
        {"next", [](MovieClip& c) { c.nextFrame(); }, 2, false, "start", ""},
        {"prev at 1", [](MovieClip& c) { c.prevFrame(); }, 1, false, "start", ""},
        {"next at the end",
         [](MovieClip& c) {
             c.gotoAndPlay(6);
             c.nextFrame();
         },
         6, false, "end", ""},
        {"stop then play",
         [](MovieClip& c) {
             c.stop();
             c.play();
         },
         1, true, "start", ""},
    };
    for (const Case& k : cases) {
        ClipWorld world(LIBRARY);
        auto clip = world.clip("Walk");
        TraceCapture capture;
        // The action runs on a clip that has never been ticked, so what is checked next comes from
        // the call alone.
        k.act(*clip);
        EXPECT_EQ(clip->currentFrame(), k.frame) << k.what;
        EXPECT_EQ(clip->isPlaying(), k.playing) << k.what;
        EXPECT_EQ(clip->currentLabel(), k.label) << k.what;
        EXPECT_EQ(clip->totalFrames(), 6) << k.what;
        EXPECT_EQ(clip->currentLabels().size(), 3u) << k.what;
        // Tests the first character: an empty text ends right there and means that no trace is
        // allowed.
        if (*k.traceLine) {
            EXPECT_TRUE(capture.contains(k.traceLine)) << k.what;
        } else {
            EXPECT_TRUE(capture.lines().empty()) << k.what << ": " << capture.lines().front();
        }
        // The children follow the frame shown.
        EXPECT_EQ(clip->getChildByName("Star") != nullptr, k.frame == 3 || k.frame == 4) << k.what;
        EXPECT_NE(clip->getChildByName("Base"), nullptr) << k.what;
    }
}

// Entering a frame places its children before its scripts run, so a script can count on finding
// them. Both ways into the frame are tried, since a goto and a tick must agree.
TEST(MovieClip, EnteringASpanPlacesTheChildBeforeTheFrameScript) {
    struct Case {
        const char* how;
        bool byTick;
    };
    for (const Case& k : {Case{"goto", false}, Case{"tick", true}}) {
        ClipWorld world(LIBRARY);
        auto clip = world.clip("Show");
        std::vector<std::string> order;
        clip->addEventListener(
            Event::ADDED,
            [&](Event& e) { order.push_back("added " + e.targetAs<DisplayObject>()->name()); },
            ListenerOwner::strong());
        world.stage->addEventListener(
            Event::ADDED,
            [&](Event& e) {
                order.push_back("stage heard " + e.targetAs<DisplayObject>()->name());
            },
            ListenerOwner::strong());
        clip->addEventListener(
            "shown", [&](Event&) { order.push_back("shown"); }, ListenerOwner::strong());
        if (k.byTick) {
            // The goto already counts as showing frame 2, so a single tick moves on to 3; a new
            // clip would spend that tick on frame 1.
            clip->gotoAndPlay(2);
            world.ticks(1);
        } else {
            clip->gotoAndStop("on");
        }
        // ADDED bubbles, so the clip hears it first and the stage second, both ahead of the
        // script.
        EXPECT_EQ(order, (std::vector<std::string>{"added Star", "stage heard Star", "shown"}))
            << k.how;

        // Leaving the span takes the child away, with a bubbling REMOVED.
        std::vector<std::string> removed;
        world.stage->addEventListener(
            Event::REMOVED,
            [&](Event& e) { removed.push_back(e.targetAs<DisplayObject>()->name()); },
            ListenerOwner::strong());
        // The span is 3 to 4 with both ends included, so frame 5 is the first one without the
        // child.
        clip->gotoAndStop(5);
        EXPECT_EQ(removed, std::vector<std::string>{"Star"}) << k.how;
        EXPECT_EQ(clip->getChildByName("Star"), nullptr) << k.how;
    }
}

// A goto inside a script runs the new frame's scripts on the spot, like a nested call, and then
// returns to the rest of the old list.
TEST(MovieClip, ScriptThatGoesToAFrameOfItsOwnClip) {
    ClipWorld world(LIBRARY);
    auto clip = world.clip("Loop");
    for (const char* type : {"at2", "at5", "after"}) {
        world.record(*clip, type);
    }
    world.ticks(5);
    // Frame 5 goes back to "again" (2): frame 2's script runs inside, then frame 5's rest.
    EXPECT_EQ(world.log, (std::vector<std::string>{"2 at2", "5 at5", "5 at2", "5 after"}));
    // Finishing frame 5's list does not bring the playhead back to 5; the clip plays on from where
    // the goto left it.
    EXPECT_EQ(clip->currentFrame(), 2);
    world.ticks(1);
    EXPECT_EQ(clip->currentFrame(), 3);
}

TEST(MovieClip, LastFrameScriptRunsOnEveryLoop) {
    ClipWorld world(LIBRARY);
    auto clip = world.clip("Walk");
    world.record(*clip, "looped");
    std::vector<int> frames;
    for (int i = 0; i < 18; ++i) {
        world.ticks(1);
        frames.push_back(clip->currentFrame());
    }
    // A new clip shows frame 1 on its first tick, then moves one frame per tick and wraps.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));
    // Six frames at one per tick bring frame 6 round on ticks 6, 12 and 18.
    EXPECT_EQ(world.log, (std::vector<std::string>{"6 looped", "12 looped", "18 looped"}));
}

TEST(MovieClip, ScriptsOfOneFrameRunInTheirOrderAfterAStop) {
    ClipWorld world(LIBRARY);
    auto clip = world.clip("Order");
    world.record(*clip, "first");
    world.record(*clip, "second");
    int fromCode = 0;
    clip->addFrameScript(2, [&](MovieClip& c) {
        // The size of the log at this moment tells how many of the library's events came first.
        fromCode = int(world.log.size());
        EXPECT_FALSE(c.isPlaying());
    });
    // If the stop did nothing, the fourth tick would wrap this three-frame clip round to frame 1.
    world.ticks(4);
    EXPECT_EQ(world.log, (std::vector<std::string>{"2 first", "2 second"}));
    EXPECT_EQ(fromCode, 2) << "code scripts run after the library's";
    EXPECT_EQ(clip->currentFrame(), 2);

    TraceCapture capture;
    // A script for a frame the clip does not have is turned down with a trace line when it is
    // added, not later during play.
    clip->addFrameScript(9, [](MovieClip&) {});
    EXPECT_TRUE(capture.contains("Frame not found: 9 in Order"));
}

TEST(MovieClip, NestedClipsKeepTheirOwnPlayheads) {
    ClipWorld world(LIBRARY);
    auto holder = world.clip("Holder");
    auto spin = holder->getChildByNameAs<MovieClip>("Spin");
    ASSERT_NE(spin, nullptr);
    holder->stop();
    // The stopped parent stays on 1, while the child, new as well, shows 1 on the first tick and 5
    // on the fifth.
    world.ticks(5);
    EXPECT_EQ(holder->currentFrame(), 1);
    EXPECT_EQ(spin->currentFrame(), 5) << "a stopped parent does not stop its child";

    holder->play();
    spin->stop();
    // Frame 1 has been shown during the ticks above, so both ticks now move the parent: 1 to 2 to
    // 3.
    world.ticks(2);
    EXPECT_EQ(holder->currentFrame(), 3);
    EXPECT_EQ(spin->currentFrame(), 5);
    EXPECT_EQ(holder->getChildByName("Spin"), spin) << "a child spanning every frame persists";
}

TEST(MovieClip, ChildPlacedByTheTimelineStartsOnItsFirstFrameAndComesBackFresh) {
    ClipWorld world(LIBRARY);
    auto later = world.clip("Later");
    world.ticks(3);
    // Holding on to the old instance also keeps its memory in use, so the new one made later
    // cannot have the same address and the comparison below means something.
    auto first = later->getChildByNameAs<MovieClip>("Spin");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->currentFrame(), 1) << "placed this tick: shows its first frame";
    world.ticks(1);
    EXPECT_EQ(later->getChildByName("Spin"), first) << "kept across its span";
    EXPECT_EQ(first->currentFrame(), 2);
    // Within the span the timeline leaves the child's playhead to the code. The stop on 7 survives
    // the next frame and is gone only with the instance.
    first->gotoAndStop(7);
    world.ticks(1); // frame 5
    EXPECT_EQ(first->currentFrame(), 7);
    world.ticks(1); // wraps to frame 1: outside the span
    EXPECT_EQ(later->getChildByName("Spin"), nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    // The clip is on frame 1 after wrapping, so two ticks bring it to 3, the start of the span.
    world.ticks(2); // frame 3 again
    auto second = later->getChildByNameAs<MovieClip>("Spin");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "placed again: a new instance";
    EXPECT_EQ(second->currentFrame(), 1);
    EXPECT_TRUE(second->isPlaying());
}

TEST(MovieClip, TweensMoveAnimatedChildrenAndLeaveStillOnesToTheCode) {
    ClipWorld world(LIBRARY);
    auto clip = world.clip("Tweener");
    auto mover = clip->getChildByName("Mover");
    auto still = clip->getChildByName("Still");
    ASSERT_TRUE(mover && still);
    EXPECT_EQ(still->x(), 5);
    // This child has no keyframes, so later frames must not put it back to the 5 it was placed
    // with.
    still->setX(50);
    mover->setY(7);
    clip->gotoAndStop(6);
    // From 0 on frame 1 to 100 on frame 11 there are ten steps; frame 6 is five of them, or half
    // the way.
    EXPECT_DOUBLE_EQ(mover->x(), 50);
    EXPECT_EQ(still->x(), 50) << "a child without keyframes keeps what the code gave it";
    clip->gotoAndStop(11);
    EXPECT_EQ(mover->x(), 100);
}

TEST(MovieClip, EasingCurvesTable) {
    struct Case {
        const char* tween;
        double atFrame6;
        double atFrame10;
    };
    // With t the share of the way from frame 1 to 11, frame 6 is t = 0.5 and frame 10 is t = 0.9.
    // easeIn is t squared, 0.25 and 0.81; easeOut mirrors it, 1 - 0.1 * 0.1 = 0.99; easeInOut ends
    // with 1 - 2 * 0.1 * 0.1 = 0.98. "none" holds the start value until the keyframe.
    const std::vector<Case> cases = {
        {"linear", 0.5, 0.9},     {"easeIn", 0.25, 0.81}, {"easeOut", 0.75, 0.99},
        {"easeInOut", 0.5, 0.98}, {"none", 0.0, 0.0},
    };
    for (const Case& k : cases) {
        ClipWorld world(std::string(R"({"symbols": {
            "Dot": {"kind": "shape", "draw": [["fill", "#FFFFFF"], ["rect", 0, 0, 4, 4]]},
            "Fade": {"kind": "clip", "frames": 12, "children": [
              {"name": "D", "symbol": "Dot", "alpha": 0, "rotation": 0, "tween": ")") +
                        k.tween + R"(", "keys": [{"frame": 11, "alpha": 1, "rotation": 90}]}]}}})");
        auto clip = world.clip("Fade");
        auto d = clip->getChildByName("D");
        ASSERT_NE(d, nullptr);
        clip->gotoAndStop(6);
        EXPECT_NEAR(d->alpha(), k.atFrame6, 1e-12) << k.tween;
        EXPECT_NEAR(d->rotation(), 90 * k.atFrame6, 1e-9) << k.tween;
        clip->gotoAndStop(10);
        EXPECT_NEAR(d->alpha(), k.atFrame10, 1e-12) << k.tween;
        clip->gotoAndStop(11);
        EXPECT_EQ(d->alpha(), 1.0) << k.tween << ": the end keyframe is reached exactly";
        // Frame 12 lies after the last keyframe, so its value is held.
        clip->gotoAndStop(12);
        EXPECT_EQ(d->alpha(), 1.0) << k.tween;
    }
}

TEST(MovieClip, ColourKeyframesAndAHundredFrameFade) {
    ClipWorld world(R"({"symbols": {
        "Dot": {"kind": "shape", "draw": [["fill", "#FFFFFF"], ["rect", 0, 0, 4, 4]]},
        "Glow": {"kind": "clip", "frames": 101, "children": [
          {"name": "D", "symbol": "Dot", "alpha": 0, "tween": "linear",
           "keys": [{"frame": 51, "tint": ["#FF0000", 1], "tween": "linear"}, {"frame": 101, "alpha": 1}]}]}}})");
    auto clip = world.clip("Glow");
    auto d = clip->getChildByName("D");
    ASSERT_NE(d, nullptr);
    // Ticking through each frame must end on the same value as a goto would, with no rounding
    // error gathered on the way.
    world.ticks(101); // frames 1..101 by playing
    EXPECT_EQ(clip->currentFrame(), 101);
    EXPECT_EQ(d->alpha(), 1.0);
    clip->gotoAndStop(76);
    // The keyframe on 51 does not mention alpha, which stays at 0 there. The fade therefore runs
    // from 51 to 101, and 76 is 25 of 50 steps: 0.5, not the 0.75 of a fade begun on frame 1.
    EXPECT_DOUBLE_EQ(d->alpha(), 0.5);
    clip->gotoAndStop(51);
    EXPECT_EQ(d->colorTransform().redOffset, 255);
    // A tint of full strength replaces the colour: the multiplier drops the original red and the
    // offset supplies the new one.
    EXPECT_EQ(d->colorTransform().redMultiplier, 0);
    clip->gotoAndStop(26);
    // Frame 26 is 25 of the 50 steps towards the tint, so the offset is half of 255.
    EXPECT_NEAR(d->colorTransform().redOffset, 127.5, 1e-9);
}

// The script on frame 2 goes to frame 2, which runs it again inside itself. A limit on the nesting
// ends this with a trace line and leaves the clip on that frame.
TEST(MovieClip, ScriptLoopsEndWithATraceLine) {
    ClipWorld world(LIBRARY);
    auto clip = world.clip("Stuck");
    TraceCapture capture;
    clip->gotoAndStop(2);
    EXPECT_TRUE(capture.contains("Frame scripts nest too deep in Stuck at frame 2"));
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST(MovieClip, DisposedInsideItsOwnFrameScript) {
    ClipWorld world(LIBRARY);
    auto clip = world.clip("Order");
    clip->addEventListener(
        "first",
        [&](Event&) {
            // The event comes from the middle of frame 2's script list, with "second" still to
            // run. The clip is taken off the stage while the pointer is still set, then disposed,
            // and the test's own reference goes last.
            world.stage->removeChild(clip);
            clip->dispose();
            clip.reset();
        },
        ListenerOwner::strong());
    // The second tick runs the listener; the third checks that the stage keeps ticking once the
    // clip has gone.
    world.ticks(3);
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(world.stage->numChildren(), 0);
}

TEST(MovieClip, CodeMadeClipHasOneEmptyFrame) {
    auto clip = make<MovieClip>();
    EXPECT_EQ(clip->totalFrames(), 1);
    EXPECT_EQ(clip->currentFrame(), 1);
    auto stage = make<Stage>();
    stage->addChild(clip);
    stage->tick();
    // After showing frame 1 on the first tick, a playing clip with a single frame wraps from 1 to
    // 1.
    stage->tick();
    EXPECT_EQ(clip->currentFrame(), 1);
    TraceCapture capture;
    clip->gotoAndStop(2);
    EXPECT_TRUE(capture.contains("Frame not found: 2"));
}
