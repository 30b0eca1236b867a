// The boost and torpedo cut-scenes of the installed art, played frame by frame on a stage: the
// frames on which each sends its events and stops, the bell's cues heard on the scene that holds
// it, and the named parts the hub sets up.
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AudioEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::MovieClip;

// One event as heard on the scene: the frame of the clip that sent it, its type, its sound.
struct Heard {
    // Counted on the timeline of whichever clip the listener asks: the scene for scene events, the
    // bell for cues. It is -1 when a sound arrives while the scene holds no bell.
    int frame;
    std::string what;
    bool operator==(const Heard&) const = default;
};

// GoogleTest prints mismatches through this operator, so a failed comparison reads as "Bk
// blocker@91" and not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.what << "@" << h.frame;
}

// The two tests of boost and torpedo events go through play(), which fills the three collections
// below. It only ever adds to them, so a test that plays several scenes clears what it checks
// before each one.
struct CutSceneClipsTest : ::testing::Test {
    // Runs once for the suite. The asset library is shared by the whole process, so it is loaded
    // only if another suite has not done so already. AudioEvent has to be registered before a
    // scene plays, because the cue test also checks that no "Unknown frame event class" was
    // traced.
    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
        vorn::utils::AudioEvent::registerClipClass();
    }

    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(960, 640);
    std::shared_ptr<MovieClip> scene;
    // Ties the listeners to the fixture. They capture `this`, so TearDown resets the scope before
    // it disposes the stage, and nothing sent during disposal can reach them.
    platform::ListenerScope scope;
    // Kept apart from the bell's cues because the frame numbers of the two lists come from
    // different timelines and cannot be put in one order.
    std::vector<Heard> sceneEvents;
    std::vector<Heard> bellEvents;
    // Gathers names over the whole run, since the timeline may put a part on the stage for some
    // frames and take it off again.
    std::set<std::string> partsSeen;

    void TearDown() override {
        scope.reset();
        stage->dispose();
    }

    // Looked up anew on each call, as the timeline decides which children the scene holds at a
    // given frame. The result is null when there is no such child or it is not a MovieClip.
    std::shared_ptr<MovieClip> bell() const {
        return std::dynamic_pointer_cast<MovieClip>(scene->getChildByName("BoostBellHolder"));
    }

    // Plays the scene from its first frame for `frames` ticks, hearing what it sends.
    void play(const std::string& name, int frames) {
        // Drops the listeners of the scene played before, so that it can no longer write into the
        // lists once `scene` points at the new one.
        scope.reset();
        scene = platform::assets().createAs<MovieClip>(name);
        ASSERT_NE(scene, nullptr) << name;
        for (const char* type :
             {"Bk blocker", "Ready for game", "Boost anim complete", "Supply anim complete"}) {
            // The listeners go on before the scene joins the stage, so an event sent as early as
            // the first tick is still heard.
            scene->addEventListener(
                type,
                [this, type](platform::Event&) {
                    // `type` is captured as a pointer, which stays good because it points at a
                    // string literal.
                    sceneEvents.push_back({scene->currentFrame(), type});
                },
                scope);
        }
        // The bell's cues, told by the bell's own frame.
        scene->addEventListener(
            "Begin descent",
            [this](platform::Event&) {
                // Written under a short name of the test's own into the same list as the sounds,
                // so the list also proves where the descent falls between them.
                bellEvents.push_back({bell()->currentFrame(), "descent"});
            },
            scope);
        scene->addEventListener(
            vorn::utils::AudioEvent::PLAY,
            [this](platform::Event& e) {
                // A PLAY event of another class gives null here and is logged as "(not a sound)".
                // The comparison with the expected cues then fails with a readable entry, and no
                // null is followed.
                auto* sound = dynamic_cast<vorn::utils::AudioEvent*>(&e);
                bellEvents.push_back({bell() ? bell()->currentFrame() : -1,
                                      sound != nullptr ? sound->id : "(not a sound)"});
            },
            scope);
        stage->addChild(scene);
        for (int i = 0; i < frames; ++i) {
            stage->tick();
            // The count is read again after each tick, because entering a frame can add or remove
            // children.
            for (int c = 0; c < scene->numChildren(); ++c) {
                partsSeen.insert(scene->getChildAt(c)->name());
            }
        }
    }
};

// Compares whole lists, so an extra event, a missing one or a swapped order fails just as a wrong
// frame does.
TEST_F(CutSceneClipsTest, BoostScenesSendTheirEventsAndTheirBellsCuesOnTheirFrames) {
    struct Case {
        const char* scene;
        const char* bellClass;
        std::vector<Heard> events;
        std::vector<Heard> cues;
    };
    const auto crashes = [](std::initializer_list<int> frames) {
        std::vector<Heard> out;
        for (int f : frames) {
            out.push_back({f, "boost crash"});
        }
        return out;
    };
    // Lists the cues in the order they must be heard. The release frame sends two sounds, "boost
    // 0" before "boost 4". For SuperBoostAnim this gives clamp 16, crashes 37 and 46, hum 57, both
    // release sounds at 83, descent 87 and explosion 198: eight entries.
    const auto cues = [&](int clamp, std::vector<Heard> crash, int hum, int release, int descent,
                          int explosion) {
        std::vector<Heard> out = {{clamp, "boost 1b"}};
        out.insert(out.end(), crash.begin(), crash.end());
        out.insert(out.end(), {{hum, "boost 3"},
                               {release, "boost 0"},
                               {release, "boost 4"},
                               {descent, "descent"},
                               {explosion, "boost explosion"}});
        return out;
    };
    // Frames in `events` count on the scene, frames in `cues` on its bell, so 203 and 198 in the
    // first case are not five frames apart by this table alone.
    const std::vector<Case> cases = {
        {"SuperBoostAnim",
         "SuperBoostBellHolderClip_344",
         {{91, "Bk blocker"}, {203, "Ready for game"}, {211, "Boost anim complete"}},
         cues(16, crashes({37, 46}), 57, 83, 87, 198)},
        {"TurboBoostAnim",
         "TurboBoostBellHolderClip_366",
         {{117, "Bk blocker"}, {231, "Ready for game"}, {239, "Boost anim complete"}},
         cues(16, crashes({37, 46, 55, 60, 64, 70, 74, 77, 81}), 86, 101, 115, 225)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        sceneEvents.clear();
        bellEvents.clear();
        partsSeen.clear();
        platform::TraceCapture trace;
        // Well past the end: a stopped scene sends nothing more.
        play(c.scene, 300);
        EXPECT_EQ(sceneEvents, c.events);
        EXPECT_EQ(bellEvents, c.cues);
        EXPECT_FALSE(scene->isPlaying());
        // The last event is sent on the frame where the scene stops: 211 for the super boost and
        // 239 for the turbo, both well inside the 300 ticks.
        EXPECT_EQ(scene->currentFrame(), c.events.back().frame);
        EXPECT_FALSE(trace.contains("Unknown frame event class"));

        for (const char* part : {"Bk", "BoostBellHolder", "Message", "WhiteOut1", "WhiteOut2",
                                 "WhiteOut3", "WhiteOut4"}) {
            EXPECT_TRUE(partsSeen.count(part)) << part;
        }
        // The bell is the scene's own bell class and holds the menu's diver clip.
        auto fresh = platform::assets().createAs<MovieClip>(c.bellClass);
        ASSERT_NE(fresh, nullptr);
        // The frame count stands in for a check of the class: a newly made clip of the expected
        // class must be as long as the bell found in the scene.
        EXPECT_EQ(fresh->totalFrames(), bell()->totalFrames());
        // A raw pointer, good only while `fresh` goes on holding the child.
        auto* diver =
            dynamic_cast<platform::DisplayObjectContainer*>(fresh->getChildByName("Diver").get());
        ASSERT_NE(diver, nullptr);
        EXPECT_NE(diver->getChildByName("PlayerHolder"), nullptr);
        auto menuDiver = platform::assets().createAs<MovieClip>("DiveAnim");
        ASSERT_NE(menuDiver, nullptr);
        EXPECT_EQ(dynamic_cast<MovieClip*>(diver)->totalFrames(), menuDiver->totalFrames());
        // Takes the finished scene off the stage, so that later ticks drive the next case's scene
        // alone.
        stage->removeChild(scene);
    }
}

// Does not use play(), because the alpha of the covering part matters at the instant of the event
// and may be different by the end of the tick.
TEST_F(CutSceneClipsTest, BlockerFrameIsCoveredAndTheDiveShowsOnlyAfterReadyForGame) {
    for (const char* name : {"SuperBoostAnim", "TurboBoostAnim"}) {
        SCOPED_TRACE(name);
        scene = platform::assets().createAs<MovieClip>(name);
        ASSERT_NE(scene, nullptr);
        stage->addChild(scene);
        std::vector<int> covered;
        scene->addEventListener(
            "Bk blocker",
            [&](platform::Event&) {
                auto bk = scene->getChildByName("Bk");
                // A missing part counts as uncovered. Exactly two entries, both 1, are expected at
                // the end, so an event sent twice or not at all also fails.
                covered.push_back(bk != nullptr && bk->alpha() >= 1.0 ? 1 : 0);
            },
            scope);
        scene->addEventListener(
            "Ready for game",
            [&](platform::Event&) {
                auto white = scene->getChildByName("WhiteOut4");
                covered.push_back(white != nullptr && white->alpha() >= 1.0 ? 1 : 0);
            },
            scope);
        // Long enough for both scenes: the later "Ready for game" comes on frame 231.
        for (int i = 0; i < 260; ++i) {
            stage->tick();
        }
        // The menu goes behind a full backing, the dive is built behind a full white.
        EXPECT_EQ(covered, (std::vector<int>{1, 1}));
        stage->removeChild(scene);
        // The listeners hold `covered` by reference, and it ends with this pass of the loop, so
        // they must go first.
        scope.reset();
    }
}

// play() also listens for the three boost events. The single expected entry therefore shows that a
// torpedo scene sends none of them, and 120 ticks leave 50 after the stop to catch a repeat.
TEST_F(CutSceneClipsTest, EachTorpedoSceneStopsOnFrame70WithSupplyAnimComplete) {
    for (const char* name : {"TorpedoAirAnim", "TorpedoAttackAnim", "TorpedoDefenceAnim"}) {
        SCOPED_TRACE(name);
        sceneEvents.clear();
        partsSeen.clear();
        play(name, 120);
        EXPECT_EQ(sceneEvents, (std::vector<Heard>{{70, "Supply anim complete"}}));
        EXPECT_FALSE(scene->isPlaying());
        for (const char* part : {"Bk", "Bubbles", "Shine", "Torpedo", "WhiteOut1", "WhiteOut2",
                                 "WhiteOut3", "WhiteOut4"}) {
            EXPECT_TRUE(partsSeen.count(part)) << part;
        }
        stage->removeChild(scene);
    }
}

} // namespace
