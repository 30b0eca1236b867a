// The frame walk passes over subtrees without timeline work. The counts that let it do so must
// follow every add, remove, reparent and change of a clip's state, and the walk must reach the
// same clips in the same order as a walk over every container, scripts changing the tree under it.
#include "ClipWorld.h"

#include "platform/display/Sprite.h"

#include <random>
#include <sstream>

using namespace platform;
using cliptest::ClipWorld;

namespace {

// Nest is what makes placement happen inside the walk: its Inner child exists on frames 2 and 3
// alone, so moving from frame 1 to 2 adds a playing clip in the middle of the advance. Still has a
// single frame and goes idle after its first one, which gives the walk something to pass over.
const char* LIBRARY = R"({"symbols": {
  "Dot": {"kind": "shape", "draw": [["fill", "#FF0000"], ["circle", 0, 0, 5]]},
  "Loop": {"kind": "clip", "frames": 4},
  "Once": {"kind": "clip", "frames": 3, "scripts": {"3": ["stop"]}},
  "Still": {"kind": "clip", "frames": 1, "children": [{"name": "Dot", "symbol": "Dot"}]},
  "Nest": {"kind": "clip", "frames": 3, "children": [
     {"name": "Inner", "symbol": "Loop", "frames": [2, 3]},
     {"name": "Still", "symbol": "Still"}]}
}})";

const char* const SYMBOLS[] = {"Loop", "Once", "Still", "Nest"};

// The work of a subtree counted the slow way.
int recount(const DisplayObject& object) {
    // Reads the own-work flag of every object and leaves timelineWork() alone, so a stale stored
    // count cannot hide here. A busy Nest holding a busy Loop and an idle Still gives 1 + 1 + 0 =
    // 2.
    int n = object.hasOwnTimelineWork() ? 1 : 0;
    if (const auto* container = object.asContainer()) {
        for (const auto& child : container->children()) {
            n += recount(*child);
        }
    }
    return n;
}

// Empty when every object's count is the slow count, else where it first differs.
std::string wrongCount(const DisplayObject& object) {
    // The parent is compared before its children, so the name returned is the highest wrong object
    // on the first bad path. A right total does not end the search, because two wrong counts below
    // could cancel out, one too high and one too low.
    if (object.timelineWork() != recount(object)) {
        return object.name() + ": " + std::to_string(object.timelineWork()) + " counted, " +
               std::to_string(recount(object)) + " there";
    }
    if (const auto* container = object.asContainer()) {
        for (const auto& child : container->children()) {
            if (std::string wrong = wrongCount(*child); !wrong.empty()) {
                return wrong;
            }
        }
    }
    return {};
}

// The walk as it was before subtrees were passed over: every container, held, in index order.
void walkEverything(DisplayObject& object, bool scripts) {
    // One call does one half of a frame, and a full frame takes two calls: false over the whole
    // tree, then true. The object goes before its children, so children placed by its own advance
    // are still reached in the same pass.
    if (scripts) {
        object.runFrameScripts();
    } else {
        object.advanceTimeline();
    }
    auto* container = object.asContainer();
    if (container == nullptr) {
        return;
    }
    // The size is read again on each round because a script or listener may add or remove children
    // while the loop runs.
    for (size_t i = 0; i < container->children().size(); ++i) {
        // The copied pointer keeps the child alive if its own script removes it. A reference into
        // children() could be left dangling as soon as that list changes.
        std::shared_ptr<DisplayObject> child = container->children()[i];
        if (child->parent() == container) {
            walkEverything(*child, scripts);
        }
    }
}

// The tree as text: names, frames and nesting.
void describe(const DisplayObject& object, std::ostringstream& out) {
    out << object.name();
    if (const auto* clip = dynamic_cast<const MovieClip*>(&object)) {
        // A clip named c3 playing on frame 2 is written c3@2>, and the same clip stopped is c3@2|.
        // Two trees that differ just in play state therefore give different text.
        out << '@' << clip->currentFrame() << (clip->isPlaying() ? '>' : '|');
    }
    if (const auto* container = object.asContainer(); container && container->numChildren()) {
        out << '(';
        for (const auto& child : container->children()) {
            describe(*child, out);
            out << ' ';
        }
        out << ')';
    }
}

// A world that a seeded generator builds and keeps changing, between ticks and from inside
// frame scripts and ADDED listeners (so under both halves of the walk): clips stopped, started,
// sent to frames, taken away, moved between containers, made anew. Two scenes of one seed stay
// the same as long as they are walked the same way.
struct Scene {
    ClipWorld world{LIBRARY};
    // Building, the acts between ticks and the acts inside scripts all draw from this one
    // generator. If one scene runs a script more, or in another order, its later rolls shift and
    // its log and tree drift away from its twin's.
    std::mt19937 dice;
    // Holds a strong reference to every clip from newClip(), on the stage or not, so a clip that
    // was taken away can be rolled again later, changed while off the stage and put back.
    std::vector<std::shared_ptr<MovieClip>> clips;
    std::vector<std::shared_ptr<Sprite>> holders;
    std::vector<std::string> log;
    int passedOver = 0; // clips on the stage without work, summed over the ticks

    // The holders form a small chain: h0 on the stage, h1 in h0, then h2 and h3 in h1, as i / 2
    // gives 0, 1, 1 for i = 1, 2, 3. The scripts capture this scene's address, so a Scene must not
    // be copied or moved once built.
    explicit Scene(unsigned seed) : dice(seed) {
        for (int i = 0; i < 4; ++i) {
            auto holder = make<Sprite>();
            holder->setName("h" + std::to_string(i));
            holders.push_back(holder);
            (i == 0 ? static_cast<DisplayObjectContainer&>(*world.stage) : *holders[i / 2])
                .addChild(holder);
        }
        for (int i = 0; i < 12; ++i) {
            place(newClip());
        }
    }

    // Gives 0 to n - 1, and n must not be 0. The output of mt19937 for a seed is fixed by the
    // standard, and a plain remainder adds nothing that depends on the library.
    unsigned roll(unsigned n) { return dice() % n; }

    std::shared_ptr<MovieClip> newClip() {
        // Kinds 0 to 3 index SYMBOLS; 4 makes a clip in code without a library symbol.
        const unsigned kind = roll(5);
        auto clip =
            kind == 4 ? make<MovieClip>() : world.library.createAs<MovieClip>(SYMBOLS[kind]);
        // The size is taken before the clip is stored, so the first clip is c0 and a name's number
        // is also its index in clips.
        const std::string name = "c" + std::to_string(clips.size());
        clip->setName(name);
        // Frames count from 1. Each script logs before it may act, so the log shows the clip that
        // caused a change ahead of whatever the change sets off.
        for (int f = 1; f <= clip->totalFrames(); ++f) {
            clip->addFrameScript(f, [this, name](MovieClip& self) {
                log.push_back(name + " ran " + std::to_string(self.currentFrame()));
                if (roll(3) == 0) {
                    act();
                }
            });
        }
        // About a quarter of the clips listen. Their handler can reach place() again through
        // act(), so one placement may start another before the first call has returned.
        if (roll(4) == 0) {
            clip->addEventListener(
                Event::ADDED,
                [this, name](Event&) {
                    log.push_back(name + " heard ADDED");
                    if (roll(4) == 0) {
                        act();
                    }
                },
                ListenerOwner::strong());
        }
        clips.push_back(clip);
        return clip;
    }

    // Into a holder, a clip or the stage; never into the clip's own subtree.
    void place(const std::shared_ptr<MovieClip>& clip) {
        // The stage is the target unless case 0 or 1 replaces it. The clip being placed is already
        // in clips, so that roll has a non-empty range even for the first clip, and it may pick
        // the clip itself.
        DisplayObjectContainer* into = world.stage.get();
        switch (roll(3)) {
        case 0:
            into = holders[roll(holders.size())].get();
            break;
        case 1:
            into = clips[roll(clips.size())].get();
            break;
        default:
            break;
        }
        // Putting a clip into its own subtree would close a loop in the tree, and the recursive
        // walks would not end. Returning here also skips the rolls below, so the number of rolls
        // used depends on the shape of the tree.
        if (clip->contains(into) || clips.size() > 40) {
            return;
        }
        if (roll(2) == 0 || into->numChildren() == 0) {
            into->addChild(clip);
        } else {
            // The + 1 lets the index fall after the last child: with 3 children it is 0 to 3.
            into->addChildAt(clip, static_cast<int>(roll(into->numChildren() + 1)));
        }
    }

    void act() {
        // The reference is to the clip and not to the list's slot, so it stays good when a new
        // clip makes the list grow.
        MovieClip& clip = *clips[roll(clips.size())];
        // Rolled before the kind of act is known, so it uses up a number even for acts that need
        // no frame.
        const int frame = 1 + static_cast<int>(roll(clip.totalFrames()));
        switch (roll(8)) {
        case 0:
            clip.stop();
            break;
        case 1:
            clip.play();
            break;
        case 2:
            clip.gotoAndStop(frame);
            break;
        case 3:
            clip.gotoAndPlay(frame);
            break;
        case 4:
            // A clip that was removed earlier is still in clips but has no parent to be taken
            // from.
            if (clip.parent() != nullptr) {
                clip.parent()->removeChild(&clip);
            }
            break;
        case 5:
            place(clips[roll(clips.size())]);
            break;
        case 6:
            if (clips.size() < 40) {
                place(newClip());
            }
            break;
        default:
            break;
        }
    }

    std::string tree() const {
        std::ostringstream out;
        describe(*world.stage, out);
        return out.str();
    }

    void countPassedOver(const DisplayObject& object) {
        if (const auto* clip = dynamic_cast<const MovieClip*>(&object)) {
            // Looks at the clip's own work alone, so an idle clip above a busy child is counted
            // too.
            passedOver += clip->hasOwnTimelineWork() ? 0 : 1;
        }
        if (const auto* container = object.asContainer()) {
            for (const auto& child : container->children()) {
                countPassedOver(*child);
            }
        }
    }
};

} // namespace

TEST(TimelineWalk, PassingOverIdleSubtreesChangesNothingAScriptCanSee) {
    for (const unsigned seed : {1u, 7u, 31u, 2024u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Equal seeds build equal trees. From here on the scenes share nothing, and each draws
        // from its own generator.
        Scene walked(seed);
        Scene everything(seed);
        for (int tick = 0; tick < 200; ++tick) {
            for (Scene* scene : {&walked, &everything}) {
                scene->log.push_back("tick " + std::to_string(tick));
                if (scene->roll(2) == 0) {
                    scene->act();
                }
            }
            walked.countPassedOver(*walked.world.stage);
            // The two calls below are the yardstick for this one: the whole tree advances before
            // the first frame script runs.
            walked.world.stage->tick();
            walkEverything(*everything.world.stage, false);
            walkEverything(*everything.world.stage, true);
            // These stop the test at the first difference. After it the two generators are out of
            // step, and the later ticks would just repeat the failure.
            ASSERT_EQ(walked.log, everything.log) << "tick " << tick;
            ASSERT_EQ(walked.tree(), everything.tree()) << "tick " << tick;
            ASSERT_EQ(wrongCount(*walked.world.stage), "") << "tick " << tick;
            ASSERT_EQ(wrongCount(*everything.world.stage), "") << "tick " << tick;
        }
        // The comparison means something only if clips were passed over.
        EXPECT_GT(walked.passedOver, 200) << walked.tree();
        EXPECT_GT(walked.log.size(), 400u);
    }
}

TEST(TimelineWalk, CountsFollowClipStatesAndTheTree) {
    ClipWorld world(LIBRARY);
    auto stage = world.stage;
    // The stage holds outer and outer holds inner, so one busy clip in inner adds 1 to all three
    // counts, while one placed straight on the stage adds 1 to the stage alone.
    auto outer = stage->addChild(make<Sprite>());
    auto inner = outer->addChild(make<Sprite>());
    auto loop = world.library.createAs<MovieClip>("Loop");
    auto still = world.library.createAs<MovieClip>("Still");
    auto bare = make<MovieClip>();
    struct Step {
        const char* what;
        std::function<void()> act;
        int stage, outer, inner; // the counts after the step
    };
    // The steps share one tree, and each starts from what the one before it left behind, so they
    // cannot be reordered or taken out singly.
    const std::vector<Step> steps = {
        {"an empty tree", [] {}, 0, 0, 0},
        {"a new clip has its first scripts due", [&] { inner->addChild(still); }, 1, 1, 1},
        {"after its first frame a one-frame clip is idle", [&] { world.ticks(1); }, 0, 0, 0},
        {"a playing clip of more frames always has work", [&] { inner->addChild(loop); }, 1, 1, 1},
        {"stopped after its scripts ran, it has none",
         [&] {
             // The tick comes first because a newly added clip still has scripts due, and those
             // count as work even when it is stopped.
             world.ticks(1);
             loop->stop();
         },
         0, 0, 0},
        {"a clip made in code is not started yet", [&] { outer->addChild(bare); }, 1, 1, 0},
        {"the walk starts it and runs its scripts", [&] { world.ticks(1); }, 0, 0, 0},
        {"played again", [&] { loop->play(); }, 1, 1, 1},
        {"moved up to the stage with its work", [&] { stage->addChildAt(loop, 0); }, 1, 0, 0},
        {"moved back under a subtree", [&] { inner->addChild(loop); }, 1, 1, 1},
        {"a stopping goto leaves no work", [&] { loop->gotoAndStop(3); }, 0, 0, 0},
        {"a playing goto gives it back", [&] { loop->gotoAndPlay(2); }, 1, 1, 1},
        {"the subtree taken off the stage", [&] { stage->removeChild(outer); }, 0, 1, 1},
        {"and put back", [&] { stage->addChild(outer); }, 1, 1, 1},
        {"a disposed clip has none", [&] { loop->dispose(); }, 0, 0, 0},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(stage->timelineWork(), step.stage) << step.what;
        EXPECT_EQ(outer->timelineWork(), step.outer) << step.what;
        EXPECT_EQ(inner->timelineWork(), step.inner) << step.what;
        EXPECT_EQ(wrongCount(*stage), "") << step.what;
        // While outer is off the stage the check above cannot reach it, so its subtree is checked
        // from its own root.
        EXPECT_EQ(wrongCount(*outer), "") << step.what;
    }
}

TEST(TimelineWalk, WorkStartedOrEndedUnderTheWalkIsSeenWhereTheWalkReachesIt) {
    using Act = std::function<void(MovieClip & second, MovieClip & third, Sprite & idle)>;
    struct Case {
        const char* what;
        bool underTheAdvance; // from the first clip's ADDED as it places a child, else its script
        Act act;
        std::vector<std::string> log; // the scripts of the two ticks after
    };
    // At the start all three clips are on frame 1 and second is stopped. With no change made, the
    // first tick takes first and third to frame 2 and the next to frame 3, while second logs
    // nothing.
    const std::vector<Case> cases = {
        {"nothing",
         false,
         [](MovieClip&, MovieClip&, Sprite&) {},
         {"tick", "first 2", "third 2", "tick", "first 3", "third 3"}},
        {"a stopped clip later in the walk played from a script: it moves on the next tick",
         false,
         [](MovieClip& second, MovieClip&, Sprite&) { second.play(); },
         {"tick", "first 2", "third 2", "tick", "first 3", "second 2", "third 3"}},
        {"the same played under the advance: it moves on in that same tick",
         true,
         [](MovieClip& second, MovieClip&, Sprite&) { second.play(); },
         {"tick", "first 2", "second 2", "third 2", "tick", "first 3", "second 3", "third 3"}},
        {"a later sibling taken away: its scripts do not run",
         false,
         [](MovieClip&, MovieClip& third, Sprite&) { third.parent()->removeChild(&third); },
         {"tick", "first 2", "tick", "first 3"}},
        {"a later sibling stopped: its due scripts still run",
         false,
         [](MovieClip&, MovieClip& third, Sprite&) { third.stop(); },
         {"tick", "first 2", "third 2", "tick", "first 3"}},
        {"a later sibling stopped under the advance: it stays",
         true,
         [](MovieClip&, MovieClip& third, Sprite&) { third.stop(); },
         {"tick", "first 2", "tick", "first 3"}},
        {"a playing clip moved into an idle subtree later in the walk: its scripts run",
         false,
         [](MovieClip&, MovieClip& third, Sprite& idle) { idle.addChild(third.sharedSelf()); },
         {"tick", "first 2", "third 2", "tick", "first 3", "third 3"}},
        {"moved into an idle subtree the walk has passed: its scripts wait a tick",
         false,
         [](MovieClip&, MovieClip& third, Sprite& idle) {
             // Moving idle to index 0 puts it before first, whose script is running now. The
             // advance has already taken third to frame 2, so that frame's script is still due and
             // runs in the next tick, ahead of first.
             idle.parent()->setChildIndex(&idle, 0);
             idle.addChild(third.sharedSelf());
         },
         {"tick", "first 2", "tick", "third 2", "first 3"}},
    };
    for (const Case& c : cases) {
        ClipWorld world(LIBRARY);
        std::vector<std::string> log;
        auto clip = [&](const char* name) {
            auto made = world.library.createAs<MovieClip>("Nest");
            made->setName(name);
            for (int f = 1; f <= made->totalFrames(); ++f) {
                made->addFrameScript(f, [&log, name](MovieClip& self) {
                    log.push_back(std::string(name) + " " + std::to_string(self.currentFrame()));
                });
            }
            return made;
        };
        // The order of adding is the order of the walk, so second, third and idle all lie ahead
        // when first acts.
        auto first = world.stage->addChild(clip("first"));
        auto second = world.stage->addChild(clip("second"));
        auto third = world.stage->addChild(clip("third"));
        auto idle = world.stage->addChild(make<Sprite>());
        // Runs the frame 1 scripts, so that stopping second leaves it with nothing due. Its Inner
        // child is not placed on frame 1, and its whole subtree is idle.
        world.ticks(1);
        second->stop();
        bool done = false;
        // The trigger can fire more than once in two ticks. A repeated act would meet a changed
        // tree: once third has been taken away, it has no parent left to be removed from.
        auto once = [&] {
            if (!done) {
                done = true;
                c.act(*second, *third, *idle);
            }
        };
        // Hooked up after the first tick, so the trigger is the Inner clip placed when first moves
        // to frame 2. At that moment second and third have not advanced yet.
        if (c.underTheAdvance) {
            first->addEventListener(
                Event::ADDED, [&](Event&) { once(); }, ListenerOwner::strong());
        } else {
            first->addFrameScript(2, [&](MovieClip&) { once(); });
        }
        log.clear();
        for (int i = 0; i < 2; ++i) {
            log.push_back("tick");
            world.ticks(1);
        }
        // Without this, a trigger that did not fire would go unnoticed in the case that changes
        // nothing.
        EXPECT_TRUE(done) << c.what;
        EXPECT_EQ(log, c.log) << c.what;
    }
}
