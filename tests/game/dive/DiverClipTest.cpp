// The real diver clip as the diver code relies on it: every animation label, each scripted frame
// doing its one job when the playhead enters it, the parts with a look per suit, drill and weapon
// level, and the weapon looks' charge clips firing on their frames.
#include "game/data/SuitsData.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::MovieClip;

// The order is part of the data: the position of a direction picks its row in the frame tables of
// scriptedFrames() and its offset in the weapon frames. Reordering this list alone would pair
// directions with the wrong frames.
const std::vector<std::string> DIRECTIONS = {"l", "ul", "u", "ur", "r", "dr", "d", "dl"};
// Only the types named here reach `heard`. An event of another type would go unnoticed by the
// tests that compare that list.
const std::vector<std::string> CLIP_EVENTS = {"drill contact", "drill done",  "drill hide",
                                              "weapon hide",   "Boost push",  "Boost jump done",
                                              "big push",      "attack init", "attack done"};

struct DiverClipTest : testing::Test {
    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
    }

    // A new diver on the stage, every clip event it hears written into `heard`.
    std::shared_ptr<MovieClip> diver() {
        // ASSERT macros cannot be used in a function that returns a value, so a failed creation is
        // reported here and null is returned. Callers assert on the result before using it.
        auto clip = platform::assets().createAs<MovieClip>("Diver_design");
        EXPECT_NE(clip, nullptr);
        if (!clip) {
            return nullptr;
        }
        stage->addChild(clip);
        for (const std::string& type : CLIP_EVENTS) {
            clip->addEventListener(
                type, [this, type](platform::Event&) { heard.push_back(type); },
                platform::ListenerOwner::strong());
        }
        return clip;
    }

    // Passes null through, so lookups can be chained from clip to part to inner part and checked
    // once at the end.
    static std::shared_ptr<MovieClip> part(const std::shared_ptr<MovieClip>& clip,
                                           const std::string& name) {
        return clip ? clip->getChildByNameAs<MovieClip>(name) : nullptr;
    }

    std::shared_ptr<platform::Stage> stage = platform::make<platform::Stage>(960, 640);
    // Shared by the clips that diver() makes and never cleared there, so a test empties it right
    // before the step it wants to observe.
    std::vector<std::string> heard;
};

// Takes the suit names from the game's own table, so the look test covers each suit listed there
// without a second list to maintain. Empty slots of the look-up are skipped.
std::vector<std::string> suitIconNames() {
    std::ifstream in(std::string(SALTVANE_RUNTIME_DIR) + "/suits.fi", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function and not a vector.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    game::SuitsData suits(bytes);
    std::vector<std::string> names;
    for (const auto& record : suits.lookUp) {
        if (record) {
            names.push_back(record->text("iconName"));
        }
    }
    return names;
}

// What a scripted frame does when the playhead enters it.
struct Row {
    int frame;
    // Left empty, the clip is expected to be still on `frame` after the tick. With a label, the
    // jump happens within the tick that enters the frame, so the clip is already at the label when
    // the tick ends.
    std::string goesTo; // the label it goes to and plays, or empty
    bool stops;         // it stops the clip there
    std::vector<std::string> sends;
};

// Builds 64 rows: one for treading, seven for each of the eight directions, and seven for the
// boost and the closing swim frames. 1 + 56 + 7 is the count the test asserts.
std::vector<Row> scriptedFrames() {
    std::vector<Row> rows = {{116, "dive_treading_idle", false, {}}};
    // Indexed like DIRECTIONS, so 166 is the last frame of the "ul" swim loop.
    const std::vector<int> swimEnds = {140, 166, 192, 218, 242, 258, 274, 290};
    // Draw-in end, contact, stroke end, put-away end, by direction.
    const std::vector<std::vector<int>> drill = {
        {296, 303, 314, 320}, {326, 333, 344, 350}, {356, 363, 374, 380}, {386, 393, 404, 410},
        {416, 423, 434, 440}, {446, 455, 464, 470}, {476, 485, 494, 500}, {506, 514, 523, 529}};
    for (size_t i = 0; i < DIRECTIONS.size(); ++i) {
        const std::string& d = DIRECTIONS[i];
        rows.push_back({swimEnds[i], "dive_swim_" + d + "_loop", false, {}});
        // The four columns act differently: the first jumps to the stroke, the second only sends,
        // the third sends and stops, the fourth only sends. For "dr" they are frames 446, 455, 464
        // and 470.
        rows.push_back({drill[i][0], "dive_drill_" + d + "_loop", false, {}});
        rows.push_back({drill[i][1], "", false, {"drill contact"}});
        rows.push_back({drill[i][2], "", true, {"drill done"}});
        rows.push_back({drill[i][3], "", false, {"drill hide"}});
        // The weapon segments lie 23 frames apart. For "ul", at index 1, the still frame is 559
        // and the put-away ends on 575; for "dl", at index 7, they are 697 and 713.
        rows.push_back({536 + 23 * static_cast<int>(i), "", true, {}});
        rows.push_back({552 + 23 * static_cast<int>(i), "", false, {"weapon hide"}});
    }
    rows.push_back({735, "", false, {"Boost push"}});
    rows.push_back({753, "", true, {"Boost jump done"}});
    rows.push_back({835, "", false, {"big push"}});
    rows.push_back({857, "", false, {"big push"}});
    // Stops without sending anything, unlike frame 753, which stops and also sends "Boost jump
    // done".
    rows.push_back({868, "", true, {}});
    rows.push_back({869, "dive_swim_ul_loop", false, {}});
    rows.push_back({884, "dive_swim_loop", false, {}});
    return rows;
}

} // namespace

// Checks 66 labels, ten general ones and seven per direction, and then the order of the labels
// within each drill and weapon segment.
TEST_F(DiverClipTest, EveryAnimationLabelExists) {
    auto clip = diver();
    ASSERT_NE(clip, nullptr);
    std::vector<std::string> labels = {
        "dive_idle",  "dive_treading_idle", "dive_finish", "ship_idle",          "boost_jump",
        "boost_free", "boost_brace",        "boost_idle",  "dive_holding_aloft", "dive_swim_loop"};
    for (const std::string& d : DIRECTIONS) {
        labels.push_back("dive_swim_" + d + "_loop");
        for (const char* phase : {"_in", "_loop", "_out"}) {
            labels.push_back("dive_drill_" + d + phase);
        }
        for (const char* phase : {"_in", "_idle", "_out"}) {
            labels.push_back("dive_weapon_" + d + phase);
        }
    }
    for (const std::string& label : labels) {
        EXPECT_TRUE(clip->hasLabel(label)) << label;
    }
    // A put-away segment runs to the frame that says the tool is stowed, and a stroke from its
    // label to the frame that ends it, with nothing in between sending it elsewhere.
    for (size_t i = 0; i < DIRECTIONS.size(); ++i) {
        const std::string& d = DIRECTIONS[i];
        const auto* timeline = clip->timeline().get();
        const int stroke = timeline->frameOfLabel("dive_drill_" + d + "_loop");
        const int out = timeline->frameOfLabel("dive_drill_" + d + "_out");
        const int idle = timeline->frameOfLabel("dive_weapon_" + d + "_idle");
        EXPECT_LT(timeline->frameOfLabel("dive_drill_" + d + "_in"), stroke) << d;
        EXPECT_LT(stroke, out) << d;
        // Ties the label to the table in scriptedFrames(): it must sit on the very frame whose
        // script stops the clip. The put-away label follows one frame later, so playing from it
        // gets past that stop.
        EXPECT_EQ(idle, 536 + 23 * static_cast<int>(i)) << d << ": the held still frame";
        EXPECT_EQ(timeline->frameOfLabel("dive_weapon_" + d + "_out"), idle + 1) << d;
    }
}

// Works in two halves. Each row is played on a clip of its own and its effects compared; after
// that the timeline's script table is searched, so a script on a frame without a row fails as
// well.
TEST_F(DiverClipTest, EachScriptedFrameDoesWhatItsRowSaysAndNoOtherFrameHasAScript) {
    const std::vector<Row> rows = scriptedFrames();
    ASSERT_EQ(rows.size(), 64u);
    std::set<int> scripted;
    for (const Row& row : rows) {
        SCOPED_TRACE("frame " + std::to_string(row.frame));
        scripted.insert(row.frame);
        auto clip = diver();
        ASSERT_NE(clip, nullptr);
        // Reach the frame by playing into it, as the game does.
        clip->gotoAndStop(row.frame - 1);
        // Cleared after the jump, so whatever the frame before sends is not counted as this row's.
        // Frames 868 and 869, for instance, both have scripts.
        heard.clear();
        platform::TraceCapture traces;
        clip->play();
        // One tick moves the clip on by a single frame and runs the script there.
        stage->tick();
        EXPECT_EQ(heard, row.sends);
        EXPECT_EQ(clip->isPlaying(), !row.stops);
        if (row.goesTo.empty()) {
            EXPECT_EQ(clip->currentFrame(), row.frame);
        } else {
            EXPECT_EQ(clip->currentFrame(), clip->timeline()->frameOfLabel(row.goesTo))
                << row.goesTo;
        }
        // The message reads the first trace line, which exists only if the check failed.
        // GoogleTest evaluates the message in that case alone, so an empty list is never read.
        EXPECT_TRUE(traces.lines().empty()) << traces.lines().front();
        // Without this the clip would stay on the stage, be ticked along with the next row's clip
        // and add its events to the shared list.
        clip->dispose();
    }
    EXPECT_EQ(scripted.size(), rows.size()) << "each frame once";
    auto clip = diver();
    ASSERT_NE(clip, nullptr);
    const auto& scripts = clip->timeline()->scripts;
    // Frames count from 1, so the script table has one slot more than the clip has frames and the
    // loop below starts at 1.
    EXPECT_EQ(clip->totalFrames() + 1, static_cast<int>(scripts.size()));
    for (int frame = 1; frame < static_cast<int>(scripts.size()); ++frame) {
        // Holds in both directions: a listed frame must have a script and an unlisted one must
        // have none.
        EXPECT_EQ(!scripts[frame].empty(), scripted.count(frame) == 1) << "frame " << frame;
    }
}

TEST_F(DiverClipTest, ASwimLoopAndAStrokeRunOnTheirOwnUntilTheirScriptsTakeOver) {
    auto clip = diver();
    ASSERT_NE(clip, nullptr);
    // A swim loop comes round to its own label again and again.
    clip->gotoAndPlay("dive_swim_ul_loop");
    // Read before the first tick, while the set takes frames only after a tick. Finding `start` in
    // the set therefore proves that the loop came round to it.
    const int start = clip->currentFrame();
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        stage->tick();
        seen.insert(clip->currentFrame());
    }
    EXPECT_EQ(*seen.begin(), start);
    // Frame 166 sends it back in the very tick that enters it, so no tick ends there.
    EXPECT_EQ(*seen.rbegin(), 165);
    // A draw-in goes on into its stroke, which bites once and stops with "drill done".
    heard.clear();
    clip->gotoAndPlay("dive_drill_dr_in");
    // Ends as soon as the script on frame 464 stops the clip. The limit of 40 ticks keeps a stroke
    // that never stops from hanging the test.
    for (int i = 0; i < 40 && clip->isPlaying(); ++i) {
        stage->tick();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"drill contact", "drill done"}));
    EXPECT_EQ(clip->currentFrame(), 464);
    EXPECT_NE(part(clip, "Drill"), nullptr) << "the drill is in hand through the stroke";
    // The put-away ends with "drill hide", the drill already stowed.
    heard.clear();
    clip->gotoAndPlay("dive_drill_dr_out");
    // Exactly five ticks, because frame 470 sends "drill hide" but does not stop the clip. Five
    // ticks ending on 470 also place the "_out" label on 465, right after the stroke's last frame.
    for (int i = 0; i < 5; ++i) {
        stage->tick();
    }
    EXPECT_EQ(heard, std::vector<std::string>{"drill hide"});
    EXPECT_EQ(clip->currentFrame(), 470);
    EXPECT_EQ(part(clip, "Drill"), nullptr);
}

TEST_F(DiverClipTest, PartsHaveALookPerSuitDrillAndWeaponLevel) {
    const std::vector<std::string> suits = suitIconNames();
    // Guards the loops below: with an empty list of suits they would check nothing and still pass.
    ASSERT_GE(suits.size(), 30u);
    auto clip = diver();
    ASSERT_NE(clip, nullptr);
    // "Features" sits inside "Face" and not directly on the diver, so the face has to be found
    // first.
    auto face = part(clip, "Face");
    ASSERT_NE(face, nullptr);
    std::map<std::string, std::shared_ptr<MovieClip>> parts = {
        {"Body", part(clip, "Body")},
        {"Legs", part(clip, "Legs")},
        {"Arm_L", part(clip, "Arm_L")},
        {"Arm_R", part(clip, "Arm_R")},
        {"Features", part(face, "Features")}};
    for (const auto& [name, look] : parts) {
        ASSERT_NE(look, nullptr) << name;
        for (const std::string& suit : suits) {
            EXPECT_TRUE(look->hasLabel(suit)) << name << " " << suit;
        }
        // A part keeps the look it is given: it never plays through the suits on its own.
        look->gotoAndStop(suits.back());
        stage->tick();
        EXPECT_EQ(look->currentLabel(), suits.back()) << name;
    }

    // The drill is a child of the diver only on some frames, so the clip is first put on a frame
    // of the stroke.
    clip->gotoAndStop("dive_drill_d_loop");
    auto drill = part(clip, "Drill");
    ASSERT_NE(drill, nullptr);
    // Drill looks start at level 0, making six, while the weapon looks further down run from 1 to
    // 5.
    for (int level = 0; level <= 5; ++level) {
        EXPECT_TRUE(drill->hasLabel("Drill_0" + std::to_string(level))) << level;
    }

    // The held weapon and the one coming in both have the five looks, each with its own parts.
    clip->gotoAndStop("dive_weapon_d_in");
    // Fetched while the clip shows the draw-in. The next jump takes this part off the diver, and
    // the shared pointer keeps it usable for the look checks that follow.
    auto weapon = part(clip, "Weapon");
    clip->gotoAndStop("dive_weapon_d_idle");
    auto hold = part(clip, "WeaponHold");
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(part(clip, "Weapon"), nullptr) << "the held weapon takes its place";
    EXPECT_TRUE(hold->hasLabel("weapon_fire"));
    for (const char* inner : {"Weapon", "Arm_L", "Arm_R", "CentreAnchor"}) {
        EXPECT_NE(hold->getChildByName(inner), nullptr) << inner;
    }
    EXPECT_NE(clip->getChildByName("weapon_attach"), nullptr);
    EXPECT_NE(clip->getChildByName("HitBox"), nullptr);
    std::set<std::shared_ptr<MovieClip>> charges; // held, so no two share an address
    for (const auto& held : {weapon, part(hold, "Weapon")}) {
        ASSERT_NE(held, nullptr);
        for (int level = 1; level <= 5; ++level) {
            const std::string look = "Weapon_0" + std::to_string(level);
            ASSERT_TRUE(held->hasLabel(look)) << look;
            held->gotoAndStop(look);
            for (const char* inner : {"Charge", "BeamEnd", "BeamMarker"}) {
                EXPECT_NE(held->getChildByName(inner), nullptr) << look << " " << inner;
            }
            // Looked up after the jump to the look, since each look brings its own charge clip.
            // Two weapons with five looks each give the ten distinct clips expected at the end.
            auto charge = part(held, "Charge");
            ASSERT_NE(charge, nullptr);
            EXPECT_TRUE(charge->hasLabel("Fire")) << look;
            charges.insert(charge);
            // The impact waits hidden until a shot shows it.
            EXPECT_FALSE(held->getChildByName("BeamEnd")->visible()) << look;
        }
    }
    EXPECT_EQ(charges.size(), 10u) << "each look has a charge clip of its own";
}

// Starts the charge clip of one look at a time and logs on which of the charge's frames three
// things happen: the holder reaches "weapon_fire", "attack init" arrives, and "attack done"
// arrives.
TEST_F(DiverClipTest, EachChargeClipFiresThenSendsAttackInitAndAttackDoneOnItsFrames) {
    struct Look {
        int level;
        const char* name;
        int fire, init, done;
    };
    // Frames of the charge clip, not of the diver. In each row `init` is one frame after `fire`;
    // the time until `done` varies, from 7 frames after `init` for Laser to 26 for Atomic.
    const std::vector<Look> looks = {{1, "Standard", 4, 5, 14},
                                     {2, "Electro", 10, 11, 20},
                                     {3, "Laser", 12, 13, 20},
                                     {4, "Plasma", 14, 15, 24},
                                     {5, "Atomic", 9, 10, 36}};
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        auto clip = diver();
        ASSERT_NE(clip, nullptr);
        clip->gotoAndStop("dive_weapon_r_idle");
        auto hold = part(clip, "WeaponHold");
        ASSERT_NE(hold, nullptr);
        auto weapon = part(hold, "Weapon");
        ASSERT_NE(weapon, nullptr);
        // The look must be chosen before the charge is fetched, or the clip in hand would belong
        // to another look.
        weapon->gotoAndStop("Weapon_0" + std::to_string(look.level));
        auto charge = part(weapon, "Charge");
        ASSERT_NE(charge, nullptr);
        // Untouched, the charge waits on its first frame.
        for (int i = 0; i < 5; ++i) {
            stage->tick();
        }
        EXPECT_EQ(charge->currentFrame(), 1);
        EXPECT_EQ(hold->currentFrame(), 1);

        std::vector<std::string> log;
        // Listens on the diver, where the events are expected to arrive, although the charge sits
        // inside the weapon, which sits inside the holder.
        clip->addEventListener(
            "attack init",
            [&](platform::Event&) {
                log.push_back("init " + std::to_string(charge->currentFrame()));
            },
            platform::ListenerOwner::strong());
        clip->addEventListener(
            "attack done",
            [&](platform::Event&) {
                log.push_back("done " + std::to_string(charge->currentFrame()));
            },
            platform::ListenerOwner::strong());
        const int fireLabel = hold->timeline()->frameOfLabel("weapon_fire");
        charge->gotoAndPlay("Fire");
        bool fired = false;
        double turned = 0;
        // The longest charge finishes on frame 36, so 60 ticks also show that it returns to frame
        // 1 and does not fire again.
        for (int i = 0; i < 60; ++i) {
            stage->tick();
            // The beam is laid out along the weapon while it kicks: the kick may not turn it.
            turned = std::max(turned, std::abs(weapon->rotation()));
            // Checked after the tick, while the two events are logged during one. The order still
            // comes out right because "attack init" falls a frame later: Standard logs fire 4,
            // then init 5, then done 14.
            if (!fired && hold->currentFrame() == fireLabel) {
                fired = true;
                log.push_back("fire " + std::to_string(charge->currentFrame()));
            }
        }
        EXPECT_EQ(log, (std::vector<std::string>{"fire " + std::to_string(look.fire),
                                                 "init " + std::to_string(look.init),
                                                 "done " + std::to_string(look.done)}));
        EXPECT_EQ(part(hold, "Weapon"), weapon) << "the kick keeps the weapon, and its charge";
        EXPECT_EQ(turned, 0) << "the kick stays on the aim";
        EXPECT_EQ(charge->currentFrame(), 1) << "back to waiting for the next shot";
        EXPECT_FALSE(charge->isPlaying());
        // The listeners refer to `log` and `charge` of this pass, so the clip is taken down before
        // those go out of scope.
        clip->dispose();
    }
}

TEST_F(DiverClipTest, BeamPiecesAndBuffClipsHaveTheirSizesAndLoops) {
    for (int level = 1; level <= 5; ++level) {
        // The two lengths are what a beam is put together from: a middle piece of 128 pixels and a
        // short one of 64.
        for (const auto& [kind, length] : {std::pair<const char*, double>{"_Mid", 128},
                                           std::pair<const char*, double>{"_Short", 64}}) {
            const std::string name = "Weapon" + std::to_string(level) + kind;
            auto piece = platform::assets().create(name);
            ASSERT_NE(piece, nullptr) << name;
            // Measured in the piece's own coordinates, so the result shows where the art lies
            // relative to its origin.
            const auto bounds = piece->getBounds(piece.get());
            EXPECT_NEAR(bounds.x, 0, 0.5) << name << ": starts at its origin";
            EXPECT_NEAR(bounds.width, length, 0.5) << name;
            EXPECT_NEAR(bounds.y + bounds.height / 2, 0, 0.5) << name << ": centred on its axis";
        }
    }
    for (const char* name :
         {"DefBuffFrontAsset", "DefBuffRearAsset", "AttBuffFrontAsset", "AttBuffRearAsset"}) {
        auto buff = platform::assets().createAs<MovieClip>(name);
        ASSERT_NE(buff, nullptr) << name;
        EXPECT_GE(buff->totalFrames(), 15) << name << ": a second pair starts at frame 15";
        stage->addChild(buff);
        // Jumping to the last frame lets a single tick show the wrap to frame 1, whatever the
        // length of the clip.
        buff->gotoAndPlay(buff->totalFrames());
        stage->tick();
        EXPECT_EQ(buff->currentFrame(), 1) << name << ": loops";
        EXPECT_TRUE(buff->isPlaying()) << name;
    }
}
