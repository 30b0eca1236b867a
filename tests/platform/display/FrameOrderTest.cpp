// The order of work within a tick, recorded as a trace.
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/time/TimerEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
using Trace = std::vector<std::string>;

// A stand-in for a timeline clip: records its two per-frame steps, always having work as a
// playing clip does.
class Recorder : public Sprite {
public:
    // The trace is held by reference, so it must still exist whenever a step runs. Inside the
    // initialiser, the tag being moved is the parameter, not the member of the same name.
    Recorder(std::string tag, Trace& log) : tag(std::move(tag)), log(log) { setTimelineWork(true); }
    void advanceTimeline() override { log.push_back("advance " + tag); }
    void runFrameScripts() override { log.push_back("script " + tag); }

    std::string tag;
    Trace& log;
};

// A new fixture is built for each test, so every test starts at time 0 with an empty trace. Member
// order matters: the scope needs the clock to exist, and the stage is created while the scope is
// already in place.
struct Frame : ::testing::Test {
    ManualClock clock{0};
    ClockScope clockScope{clock};
    std::shared_ptr<Stage> stage = make<Stage>(960, 640);
    Trace log;
};
} // namespace

TEST_F(Frame, StepsRunInTheFixedOrder) {
    auto parent = stage->addChild(make<Recorder>("parent", log));
    auto first = parent->addChild(make<Recorder>("first", log));
    auto second = parent->addChild(make<Recorder>("second", log));
    first->addChild(make<Recorder>("grandchild", log));
    // Never added to the stage, to show that ENTER_FRAME also reaches objects outside the display
    // list.
    auto offList = make<Sprite>();
    first->graphics().beginFill(0, 1);
    first->graphics().drawRect(0, 0, 10, 10);

    stage->addEventListener(
        MouseEvent::MOUSE_DOWN, [&](Event&) { log.push_back("input"); }, stage);
    stage->addEventListener(
        KeyboardEvent::KEY_DOWN, [&](Event&) { log.push_back("key"); }, stage);
    stage->addEventListener(
        Event::RESIZE, [&](Event&) { log.push_back("resize"); }, stage);
    // The clock is moved 34 against an interval of 10, yet the expected trace holds a single
    // "timer" entry for the tick.
    auto timer = std::make_shared<Timer>(10);
    timer->addEventListener(
        TimerEvent::TIMER, [&](Event&) { log.push_back("timer"); }, timer);
    timer->start();
    parent->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { log.push_back("enter parent"); }, parent);
    offList->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { log.push_back("enter off-list"); }, offList);
    second->addEventListener(
        Event::EXIT_FRAME, [&](Event&) { log.push_back("exit second"); }, second);
    stage->renderHandler = [&](Stage&) { log.push_back("render"); };

    // The three queued items stay waiting until tick() runs; none of them writes to the trace at
    // this point. The press at (500, 500) is outside the 10 by 10 square drawn in first.
    stage->queuePointer(PointerKind::Down, 500, 500);
    stage->queueKey(true, 37);
    stage->queueResize(800, 600);
    // The manual clock moves only when told to, so the timer is due in this tick regardless of how
    // fast the test runs.
    clock.advance(34);
    stage->tick();

    // Each step finishes for the whole tree before the next begins: no script runs until the last
    // clip has advanced. Within a step the walk goes parent first, then each child with its own
    // subtree, so grandchild comes before second.
    EXPECT_EQ(log, (Trace{"input", "key", "resize", "timer", "enter parent", "enter off-list",
                          "advance parent", "advance first", "advance grandchild", "advance second",
                          "script parent", "script first", "script grandchild", "script second",
                          "exit second", "render"}));
    EXPECT_EQ(stage->stageWidth(), 800);
}

TEST_F(Frame, RateZeroDispatchesInputOnly) {
    auto clip = stage->addChild(make<Recorder>("clip", log));
    clip->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { log.push_back("enter"); }, clip);
    clip->addEventListener(
        Event::ACTIVATE,
        [&](Event&) {
            log.push_back("activate");
            stage->setFrameRate(30);
        },
        clip);
    stage->renderHandler = [&](Stage&) { log.push_back("render"); };
    // Set after the listeners are in place and before the first tick, so that tick has neither
    // input nor frame work, and even the render handler stays silent.
    stage->setFrameRate(0);
    stage->tick();
    EXPECT_TRUE(log.empty());

    // The activation still arrives at rate 0; the rate is read after the input, so bringing it
    // back there runs the rest of the same frame.
    stage->queueActivation(true);
    stage->tick();
    EXPECT_EQ(log, (Trace{"activate", "enter", "advance clip", "script clip", "render"}));
    log.clear();
    // And stopping it there stops that frame at once.
    clip->addEventListener(
        Event::DEACTIVATE, [&](Event&) { stage->setFrameRate(0); }, clip);
    // The rate is 30 at this point, set by the activation above, so an empty trace can only come
    // from the handler putting it back to 0.
    stage->queueActivation(false);
    stage->tick();
    EXPECT_TRUE(log.empty());
}

TEST_F(Frame, ChildrenAddedDuringTheWalkAreWalkedRemovedOnesAreNot) {
    auto parent = stage->addChild(make<Recorder>("parent", log));
    auto doomed = parent->addChild(make<Recorder>("doomed", log));
    auto grower = parent->addChild(make<Recorder>("grower", log));
    struct Remover : Recorder {
        using Recorder::Recorder;
        std::function<void()> action;
        void advanceTimeline() override {
            Recorder::advanceTimeline();
            // The action is assigned after construction, and calling an empty std::function
            // throws, so it is tested first.
            if (action) {
                action();
            }
        }
    };
    auto actor = make<Remover>("actor", log);
    // Index 0 puts actor ahead of doomed, so the removal happens before the walk gets to doomed.
    parent->addChildAt(actor, 0);
    actor->action = [&] {
        parent->removeChild(doomed);
        parent->addChild(make<Recorder>("newcomer", log));
    };
    stage->tick();
    // During actor's step the children go from actor, doomed, grower to actor, grower, newcomer.
    // The walk must neither skip grower, which moves down one place, nor miss newcomer at the end.
    // The script step then sees the new list.
    EXPECT_EQ(log, (Trace{"advance parent", "advance actor", "advance grower", "advance newcomer",
                          "script parent", "script actor", "script grower", "script newcomer"}));
}

TEST_F(Frame, FrameListenersAddedOrRemovedDuringTheBroadcast) {
    auto a = make<Sprite>();
    auto b = make<Sprite>();
    auto c = make<Sprite>();
    // Captured by reference and filled in further down, so the handler reads the real id once the
    // broadcast runs.
    ListenerId bListener = 0;
    a->addEventListener(
        Event::ENTER_FRAME,
        [&](Event&) {
            log.push_back("a");
            // Takes effect within the running broadcast, so b is never called. On the second tick
            // the same id is removed again, which changes nothing.
            b->removeEventListener(bListener);
            // Without this guard each tick would give c one more listener.
            if (c->hasEventListener(Event::ENTER_FRAME)) {
                return;
            }
            c->addEventListener(
                Event::ENTER_FRAME, [&](Event&) { log.push_back("c"); }, c);
        },
        a);
    bListener = b->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { log.push_back("b"); }, b);
    stage->tick();
    // c was added while the broadcast was under way, so it has to wait for the next tick.
    EXPECT_EQ(log, (Trace{"a"}));
    log.clear();
    stage->tick();
    EXPECT_EQ(log, (Trace{"a", "c"}));
}

TEST_F(Frame, ObjectDestroyedInsideItsOwnFrameHandler) {
    // The inner pointer is the sprite's only owner. The handler holds a copy of the outer one, so
    // it can clear the inner pointer from within while the holder itself stays alive.
    auto holder = std::make_shared<std::shared_ptr<Sprite>>(make<Sprite>());
    auto other = make<Sprite>();
    // A weak pointer sees whether the sprite is gone without keeping it alive.
    std::weak_ptr<Sprite> watch = *holder;
    (*holder)->addEventListener(
        Event::ENTER_FRAME,
        [&, holder](Event& e) {
            log.push_back("self");
            holder->reset(); // drops the last owner while the handler runs
            // The dispatch has to hold the target itself until the handler returns, as no other
            // owner is left.
            EXPECT_NE(e.currentTarget(), nullptr);
        },
        ListenerOwner::strong());
    other->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { log.push_back("other"); }, other);
    stage->tick();
    stage->tick();
    EXPECT_TRUE(watch.expired());
    // "self" appears once because the listener went with its sprite, and "other" shows that the
    // first broadcast carried on afterwards.
    EXPECT_EQ(log, (Trace{"self", "other", "other"}));
}
