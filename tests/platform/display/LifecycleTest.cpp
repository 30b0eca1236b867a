// ADDED / REMOVED bubbling and the stage events of whole subtrees, recorded as traces.
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
using Trace = std::vector<std::string>;

// Writes one entry per event: the listening object's name, the type, the target's name, and
// whether the listener is on a stage at that moment. The handler keeps a raw pointer to the
// object, since a shared one would make the object own itself through its own listener. The log is
// held by reference and must outlive the events.
void record(const std::shared_ptr<DisplayObject>& o, Trace& log,
            const std::vector<std::string>& types) {
    for (const auto& type : types) {
        o->addEventListener(
            type,
            [&log, o = o.get(), type](Event& e) {
                auto* target = e.targetAs<DisplayObject>();
                log.push_back(o->name() + " " + type + " " + (target ? target->name() : "?") +
                              (o->stage() ? " on" : " off"));
            },
            o);
    }
}

// The name is set before the object is added anywhere, so entries for its very first ADDED already
// carry it.
template <class T> std::shared_ptr<T> named(const std::string& n) {
    auto o = make<T>();
    o->setName(n);
    return o;
}
} // namespace

TEST(Lifecycle, AddedFromAGrandchildReachesTheRoot) {
    auto root = named<Sprite>("root");
    auto child = root->addChild(named<Sprite>("child"));
    Trace log;
    // Recording starts after child was added, so that earlier ADDED stays out of the trace.
    record(root, log, {Event::ADDED});
    record(child, log, {Event::ADDED});
    child->addChild(named<Shape>("Bk"));
    // Bk has no recorder of its own; both entries come from bubbling, nearest parent first. They
    // read "off" because root is on no stage.
    EXPECT_EQ(log, (Trace{"child added Bk off", "root added Bk off"}));
}

TEST(Lifecycle, AddedToStageReachesTheWholeSubtreeInsideAddChild) {
    auto stage = make<Stage>();
    auto game = named<Sprite>("game");
    auto layer = game->addChild(named<Sprite>("layer"));
    auto tile = layer->addChild(named<Shape>("tile"));
    Trace log;
    // A braced list needs a single element type, hence the casts from Sprite and Shape to their
    // common base.
    for (auto o : {std::static_pointer_cast<DisplayObject>(game),
                   std::static_pointer_cast<DisplayObject>(layer),
                   std::static_pointer_cast<DisplayObject>(tile)}) {
        record(o, log, {Event::ADDED, Event::ADDED_TO_STAGE});
    }
    stage->addChild(game);
    log.push_back("addChild returned");
    // The stage is already set when ADDED is raised, so even the first entry says "on". ADDED
    // comes for game alone, as layer and tile were added to their parents earlier, while
    // ADDED_TO_STAGE goes to each object from the top down. All of it comes before addChild
    // returns.
    EXPECT_EQ(log, (Trace{"game added game on", "game addedToStage game on",
                          "layer addedToStage layer on", "tile addedToStage tile on",
                          "addChild returned"}));
}

TEST(Lifecycle, RemovalIsAnnouncedWhileStillInPlace) {
    auto stage = make<Stage>();
    auto screen = stage->addChild(named<Sprite>("screen"));
    auto button = screen->addChild(named<Sprite>("button"));
    Trace log;
    // The stage was given no name, so its entry in the trace begins with a space.
    record(stage, log, {Event::REMOVED});
    record(screen, log, {Event::REMOVED, Event::REMOVED_FROM_STAGE});
    record(button, log, {Event::REMOVED, Event::REMOVED_FROM_STAGE});
    stage->removeChild(screen);
    EXPECT_EQ(log,
              (Trace{"screen removed screen on", " removed screen on",
                     "screen removedFromStage screen on", "button removedFromStage button on"}));
    // Checked after the call: the handlers saw the old tree, and only afterwards are the links
    // cut, for the whole subtree.
    EXPECT_EQ(screen->parent(), nullptr);
    EXPECT_EQ(button->stage(), nullptr);
}

TEST(Lifecycle, AddingToAnotherParentRemovesFirst) {
    auto stage = make<Stage>();
    auto a = stage->addChild(named<Sprite>("a"));
    auto b = stage->addChild(named<Sprite>("b"));
    auto item = a->addChild(named<Sprite>("item"));
    Trace log;
    record(item, log,
           {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE});
    // No removeChild is needed first. Leaving a is fully announced before joining b starts, and a
    // must not keep the item in its list.
    b->addChild(item);
    EXPECT_EQ(log, (Trace{"item removed item on", "item removedFromStage item on",
                          "item added item on", "item addedToStage item on"}));
    EXPECT_EQ(a->numChildren(), 0);
    EXPECT_EQ(item->parent(), b.get());
}

TEST(Lifecycle, ReAddingToTheSameParentMovesToTopAndAnnouncesAgain) {
    auto stage = make<Stage>();
    auto first = stage->addChild(named<Sprite>("first"));
    auto second = stage->addChild(named<Sprite>("second"));
    Trace log;
    record(first, log,
           {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE});
    stage->addChild(first);
    // There are two children, so index 1 is the top.
    EXPECT_EQ(stage->getChildIndex(first), 1);
    // It never left the stage, so only ADDED is raised.
    EXPECT_EQ(log, (Trace{"first added first on"}));
}

TEST(Lifecycle, HandlersThatChangeTheTreeDuringTheStageEvents) {
    auto stage = make<Stage>();
    auto holder = named<Sprite>("holder");
    auto a = holder->addChild(named<Sprite>("a"));
    auto b = holder->addChild(named<Sprite>("b"));
    Trace log;
    // a's handler removes b (not yet told) and adds c (told by its own add).
    a->addEventListener(
        Event::ADDED_TO_STAGE,
        [&](Event&) {
            log.push_back("a on");
            holder->removeChild(b);
            auto c = named<Sprite>("c");
            // The recorder goes on c before it is added, or its ADDED_TO_STAGE would be missed.
            record(c, log, {Event::ADDED_TO_STAGE});
            holder->addChild(c);
        },
        a);
    record(b, log, {Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE});
    stage->addChild(holder);
    // b has no entry at all: it was taken out before its turn, so it is told neither that it
    // arrived nor that it left.
    EXPECT_EQ(log, (Trace{"a on", "c addedToStage c on"}));
}

TEST(Lifecycle, ChildListOperations) {
    auto root = named<Sprite>("root");
    auto a = root->addChild(named<Sprite>("a"));
    auto b = root->addChild(named<Sprite>("b"));
    // Inserting at 0 pushes a and b up by one, giving "cab".
    auto c = root->addChildAt(named<Sprite>("c"), 0);
    auto names = [&] {
        std::string s;
        for (const auto& child : root->children()) {
            s += child->name();
        }
        return s;
    };
    EXPECT_EQ(names(), "cab");
    // The index is the place in the finished list: c is taken out and ends up last, behind a and
    // b.
    root->setChildIndex(c, 2);
    EXPECT_EQ(names(), "abc");
    root->swapChildren(a.get(), c.get());
    EXPECT_EQ(names(), "cba");
    root->swapChildrenAt(0, 1);
    EXPECT_EQ(names(), "bca");
    EXPECT_EQ(root->getChildByName("c"), c);
    EXPECT_EQ(root->getChildAt(1), c);
    EXPECT_TRUE(root->contains(root.get()));
    // addChild returns the child just added, so the second call puts SliderEdgePos into slider,
    // not into c.
    auto deep = c->addChild(named<Sprite>("slider"))->addChild(named<Shape>("SliderEdgePos"));
    EXPECT_TRUE(root->contains(deep.get()));
    EXPECT_EQ(root->getChildByPath("c.slider.SliderEdgePos"), deep);
    // A path with an unknown step in the middle gives null, even though the last name does exist
    // elsewhere in the tree.
    EXPECT_EQ(root->getChildByPath("c.nothing.SliderEdgePos"), nullptr);
    EXPECT_EQ(root->removeChildAt(0), b);
    root->removeChildren();
    EXPECT_EQ(root->numChildren(), 0);
}

TEST(Lifecycle, BadRequestsTraceAndChangeNothing) {
    // Has to exist before the first bad request so that it collects every line they trace.
    TraceCapture capture;
    auto root = named<Sprite>("root");
    auto child = root->addChild(named<Sprite>("child"));
    EXPECT_EQ(root->addChild(root), nullptr);
    // root is already child's parent, so accepting this would close a loop in the tree.
    EXPECT_EQ(child->addChild(root), nullptr);
    // With one child in the list, 5 is past the end; the request is refused, not moved to the
    // nearest valid index.
    EXPECT_EQ(root->addChildAt(named<Sprite>("x"), 5), nullptr);
    EXPECT_EQ(root->getChildAt(3), nullptr);
    EXPECT_EQ(root->removeChild(named<Sprite>("stranger")), nullptr);
    EXPECT_EQ(root->addChild(std::shared_ptr<Sprite>()), nullptr);
    root->setChildIndex(child, 4);
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_EQ(child->numChildren(), 0);
    // Seven bad requests, from adding root to itself to the index of 4, with one traced line each.
    EXPECT_EQ(capture.lines().size(), 7u);
}

TEST(Lifecycle, DisposeInsideOwnHandlerIsSafeAndHarmlessTwice) {
    auto stage = make<Stage>();
    auto popup = stage->addChild(named<Sprite>("popup"));
    auto ok = popup->addChild(named<Sprite>("ok"));
    // The handler below resets popup and ok, so the checks at the end can only go through weak
    // pointers.
    std::weak_ptr<Sprite> watchPopup = popup;
    std::weak_ptr<Sprite> watchOk = ok;
    Trace log;
    ok->addEventListener(
        "tap",
        [&](Event& e) {
            log.push_back("tap ok");
            // popup is the parent of the object whose handler is running. Disposing it takes it
            // off the stage, and the second call must have no further effect.
            popup->dispose();
            popup->dispose();
            popup.reset();
            ok.reset();
            // Everything still valid until the dispatch returns.
            log.push_back(e.targetAs<DisplayObject>()->name());
        },
        ListenerOwner::strong());
    watchPopup.lock()->addEventListener(
        "tap", [&](Event&) { log.push_back("tap popup"); }, ListenerOwner::strong());
    // The pointer from lock() lives until this statement ends, so ok itself is held throughout the
    // dispatch. Nothing here holds popup in the same way.
    watchOk.lock()->dispatchEvent("tap", true);
    // "tap popup" is absent: once popup is disposed, its listener is not called, although the
    // event was dispatched on its child.
    EXPECT_EQ(log, (Trace{"tap ok", "ok"}));
    EXPECT_TRUE(watchPopup.expired());
    EXPECT_TRUE(watchOk.expired());
    EXPECT_EQ(stage->numChildren(), 0);
}
