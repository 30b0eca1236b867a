// Listener lifetime and dispatch order of the event system.
#include "platform/events/EventDispatcher.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Exercises dispatchers with small handlers that append to a log, to pin down who hears an event,
// in what order, and how long listeners and targets live. Node adds a parent chain: a bubbling
// event climbs through eventParent() until it returns null. The link is a raw pointer that owns
// nothing, so the tests hold the nodes in shared pointers and can cut a link in the middle of a
// dispatch. The final test covers the trace capture that other tests use to check messages.
struct Node : EventDispatcher {
    Node* up = nullptr;
    EventDispatcher* eventParent() const override { return up; }
};
} // namespace

TEST(EventDispatcher, WeakListenerIsSkippedOnceItsOwnerDies) {
    EventDispatcher d;
    std::vector<std::string> log;
    // The number is never used; only the lifetime of the shared pointer matters to the listener.
    auto owner = std::make_shared<int>(1);
    ListenerScope scope;
    d.addEventListener(
        "ping", [&](Event&) { log.push_back("shared"); }, owner);
    d.addEventListener(
        "ping", [&](Event&) { log.push_back("scope"); }, scope);
    d.addEventListener(
        "ping", [&](Event&) { log.push_back("strong"); }, ListenerOwner::strong());
    d.dispatchEvent("ping");
    // Both owners end between the two dispatches without any removeEventListener call. The second
    // dispatch then reaches only the strong listener, hence the two "strong" entries at the end.
    owner.reset();
    scope.reset();
    d.dispatchEvent("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"shared", "scope", "strong", "strong"}));
    EXPECT_TRUE(d.hasEventListener("ping"));
}

TEST(EventDispatcher, ListenersChangedDuringDispatch) {
    EventDispatcher d;
    std::vector<std::string> log;
    // Captured by reference, because the first handler is registered before this id exists and
    // reads it only when it runs.
    ListenerId second = 0;
    d.addEventListener(
        "ping",
        [&](Event&) {
            log.push_back("first");
            // The removal takes effect within the running dispatch, so the second listener never
            // gets its turn. In the next dispatch the id is already gone, and removing it again
            // does nothing.
            d.removeEventListener(second);
            // A listener added during a dispatch waits for the next one. Each run of this handler
            // adds one more, but the second dispatch hears only the one from the first.
            d.addEventListener(
                "ping", [&](Event&) { log.push_back("added"); }, ListenerOwner::strong());
        },
        ListenerOwner::strong());
    second = d.addEventListener(
        "ping", [&](Event&) { log.push_back("second"); }, ListenerOwner::strong());
    d.dispatchEvent("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    d.dispatchEvent("ping");
    // The removed one stays removed; the one added during the first dispatch now runs.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added"}));
}

TEST(EventDispatcher, BubblesAlongAPathFixedBeforeTheFirstHandler) {
    auto root = std::make_shared<Node>();
    auto mid = std::make_shared<Node>();
    auto leaf = std::make_shared<Node>();
    mid->up = root.get();
    leaf->up = mid.get();
    std::vector<std::string> log;
    leaf->addEventListener(
        "added",
        [&](Event& e) {
            log.push_back("leaf");
            EXPECT_EQ(e.eventPhase(), EventPhase::AtTarget);
            leaf->up = nullptr; // detaching now must not change where this event goes
        },
        ListenerOwner::strong());
    mid->addEventListener(
        "added",
        [&](Event& e) {
            log.push_back("mid");
            // While the event climbs, the target stays the leaf and only currentTarget changes to
            // the node whose listener is running.
            EXPECT_EQ(e.target(), leaf.get());
            EXPECT_EQ(e.currentTarget(), mid.get());
        },
        ListenerOwner::strong());
    root->addEventListener(
        "added", [&](Event&) { log.push_back("root"); }, ListenerOwner::strong());
    // The second argument makes the event bubble; without it mid and root would hear nothing.
    Event e("added", true);
    leaf->dispatchEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"leaf", "mid", "root"}));
}

TEST(EventDispatcher, StopPropagationFinishesTheCurrentObjectStopImmediateDoesNot) {
    struct Case {
        bool immediate;
        std::vector<std::string> expected;
    };
    // Both a1 and a2 sit on the leaf. The plain stop lets the leaf finish, giving a1 and a2, while
    // the immediate stop ends after a1. Root stays silent in both cases.
    for (const Case& c : {Case{false, {"a1", "a2"}}, Case{true, {"a1"}}}) {
        auto root = std::make_shared<Node>();
        auto leaf = std::make_shared<Node>();
        leaf->up = root.get();
        std::vector<std::string> log;
        leaf->addEventListener(
            "e",
            [&](Event& e) {
                log.push_back("a1");
                if (c.immediate)
                    e.stopImmediatePropagation();
                else
                    e.stopPropagation();
            },
            ListenerOwner::strong());
        leaf->addEventListener(
            "e", [&](Event&) { log.push_back("a2"); }, ListenerOwner::strong());
        root->addEventListener(
            "e", [&](Event&) { log.push_back("root"); }, ListenerOwner::strong());
        Event e("e", true);
        leaf->dispatchEvent(e);
        EXPECT_EQ(log, c.expected) << "immediate=" << c.immediate;
    }
}

TEST(EventDispatcher, TargetDisposedInsideItsOwnHandlerStaysAliveUntilDispatchReturns) {
    auto target = std::make_shared<Node>();
    std::weak_ptr<Node> watch = target;
    int after = 0;
    // Drops the test's own reference while the target is still dispatching. The second listener
    // must still run, and the object must be gone afterwards.
    target->addEventListener(
        "e", [&](Event&) { target.reset(); }, ListenerOwner::strong());
    target->addEventListener(
        "e", [&](Event&) { ++after; }, ListenerOwner::strong());
    watch.lock()->dispatchEvent("e");
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(watch.expired());
}

TEST(EventDispatcher, PreventDefaultOnlyOnCancelableEventsAndRedispatchClones) {
    EventDispatcher d;
    d.addEventListener(
        "e", [](Event& e) { e.preventDefault(); }, ListenerOwner::strong());
    // The two flags are bubbles and cancelable, in that order.
    Event plain("e", false, false);
    Event cancelable("e", false, true);
    // The result is false only when the default was prevented. The handler's call has no effect on
    // an event that is not cancelable, so this returns true.
    EXPECT_TRUE(d.dispatchEvent(plain));
    EXPECT_FALSE(d.dispatchEvent(cancelable));
    EXPECT_FALSE(d.dispatchEvent(cancelable)); // second dispatch works on a fresh clone
    EXPECT_EQ(plain.toString(), "[Event type=\"e\" bubbles=false cancelable=false]");
}

TEST(Trace, CaptureCollectsAndRestores) {
    {
        TraceCapture capture;
        // Several arguments become one line, joined by a space.
        trace("bitmapScaler", 4);
        trace("Tile not found");
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"bitmapScaler 4", "Tile not found"}));
        {
            // The innermost capture takes the lines while it lives. When it ends, the outer one
            // collects again and has no record of what was traced in between.
            TraceCapture inner;
            trace("inner");
            EXPECT_TRUE(inner.contains("inner"));
        }
        trace("outer again");
        EXPECT_EQ(capture.count("again"), 1u);
        EXPECT_FALSE(capture.contains("inner"));
    }
}
