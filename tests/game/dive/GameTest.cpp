// One dive over the real tables and services: where it starts, its initialisation and
// tear-down, pauses, the fades and the hand-over, the depth zones, drilling and the frame loop.
#include "support/DiveHarness.h"

#include "game/actors/ActorManager.h"
#include "game/actors/LootManager.h"
#include "game/data/FiFixture.h"
#include "game/data/GenParamsData.h"
#include "game/dive/CombatManager.h"
#include "game/dive/DiveSounds.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/effects/Wobbler.h"
#include "game/world/LightShaftEffect.h"
#include "game/world/OceanBackground.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/Bitmap.h"
#include "platform/input/Keyboard.h"
#include "platform/trace/Trace.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AudioManager.h"

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace divetest {
namespace {

using game::Game;

// Helpers that move the dive to a known state. The depth rows used in the tests come from
// standIn(), which puts the diver's position at the lower edge of the given row.
struct GameTest : DiveHarness {
    // Frames until the fade-in has ended.
    void pastFadeIn() { ticks(101); }
    // The tile height depends on the width the dive was started with, so this is worked out at
    // each call and means nothing before a start.
    static std::int32_t rowTop(int row) { return row * Main::tileHeight; }
    // The diver standing in `row`, without the camera moving: placed there and held still.
    void standIn(int row) {
        // The vertical position is the top of the row below. standIn(30) thus puts the diver at 31
        // rows exactly, and the depth shown for it is 31.
        game().player()->setDivePos({double(game().player()->worldX()), double(rowTop(row + 1))});
        game().player()->pause();
    }
    // Frames until the diver's exit gives its first push, which starts the fade-out.
    int untilFirstPush() {
        int frames = 0;
        // Tests for the module first, because the dive can be handed over and gone before the loop
        // ends. The limit of 120 frames keeps an exit that never pushes from looping forever, so
        // callers check for themselves what state they are in.
        while (Main::gameModule != nullptr && !game().isFadingOut() && frames < 120) {
            ticks(1);
            ++frames;
        }
        return frames;
    }
    // The diver has sunk onto the seabed and rests; the camera no longer follows it.
    void settleDiver() {
        // Waits for both conditions, idle and at rest, for at most 300 frames. Tests call it so
        // that the following camera movement comes from the keys they press.
        for (int i = 0;
             i < 300 && !(game().player()->behaviourState() == game::Player::STATE_IDLE &&
                          game().player()->isAtRest());
             ++i) {
            ticks(1);
        }
    }
};

// Every static of the dive, by name, and whether it is set.
std::map<std::string, bool> staticsSet() {
    // A snapshot by name, so a failing check can say which static is wrong and two moments can be
    // compared.
    return {
        {"shadowMan", Game::shadowMan != nullptr},
        {"tilePoolMan", Game::tilePoolMan != nullptr},
        {"viewPort", Game::viewPort != nullptr},
        {"background", Game::background != nullptr},
        {"tileLayer1", Game::tileLayer1 != nullptr},
        {"midground", Game::midground != nullptr},
        {"foreground", Game::foreground != nullptr},
        {"turnMan", Game::turnMan != nullptr},
        {"combatMan", Game::combatMan != nullptr},
        {"bitmapDataMan", Game::bitmapDataMan != nullptr},
        {"actorMan", Game::actorMan != nullptr},
        {"lootMan", Game::lootMan != nullptr},
        {"vfxMan", Game::vfxMan != nullptr},
    };
}

// The two that outlive their dive.
std::map<std::string, bool> keptSet() {
    return {{"creatureSpawnMan", Game::creatureSpawnMan != nullptr},
            {"actorSpawnMan", Game::actorSpawnMan != nullptr}};
}

// Plain dives are checked by the camera's top edge and boosted ones by its bottom edge, at several
// window sizes, since the same row lies at a different pixel in each.
TEST_F(GameTest, APlainDiveStartsAtRow13AndABoostedOneWithTheCameraBottomAtItsDepth) {
    struct Case {
        std::string boost;
        int width, height;
        int topRow;    // the camera's top edge, or -1
        int bottomRow; // the camera's bottom edge, or -1
    };
    // An unknown boost name is expected to start like a plain dive. The 961 by 641 case is there
    // for the half pixel that odd sizes produce.
    const Case cases[] = {
        {Game::NO_BOOST, 960, 640, 13, -1},       {"Something else", 960, 640, 13, -1},
        {Game::SUPER_BOOST, 960, 640, -1, 125},   {Game::SUPER_BOOST, 961, 641, -1, 125},
        {Game::TURBO_BOOST, 1920, 1080, -1, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boost + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        Game& dive = startDive(c.boost, c.width, c.height);
        const game::Viewport& view = *Game::viewPort;
        if (c.topRow >= 0) {
            EXPECT_EQ(view.y, c.topRow * Main::tileHeight);
        } else {
            // Within the half pixel that an odd height leaves when the diver is centred.
            EXPECT_NEAR(view.bottom(), c.bottomRow * Main::tileHeight, 0.5);
        }
        EXPECT_EQ(dive.player()->worldY(), view.focusY());
        // Sideways the diver may be up to half a tile off the camera's centre; vertically it must
        // match exactly.
        EXPECT_LE(std::abs(dive.player()->worldX() - view.focusX()), Main::tileWidth / 2);
        EXPECT_GE(view.x, 0);
        // Takes the hub down, so the next case can start one of another size. `view` and `dive`
        // must not be used after it.
        stopHub();
    }
}

TEST_F(GameTest, APlainDiveOpensAShaftUpToItsFirstRowAndNotToTheOpenRow) {
    Game& dive = startDive();
    // The tile the diver starts its descent in.
    const game::TileNode* tile =
        Game::getTileAt(dive.player()->worldX(), dive.player()->worldY() - Main::tileHeight / 2);
    ASSERT_NE(tile, nullptr);
    const game::TileNode* top = tile;
    // Walks north until there is no further tile. `top` keeps the last one found, which must lie
    // on row 13, where the camera's top edge starts.
    for (; tile != nullptr; tile = tile->leaves[game::TileNode::NORTH]) {
        EXPECT_EQ(tile->id, game::TileNode::EMPTY_TILE) << tile->toString();
        EXPECT_FALSE(tile->isSolid);
        top = tile;
    }
    EXPECT_EQ(top->pos.y, rowTop(13));
}

TEST_F(GameTest, TheCameraIsRaisedToZeroOnceAndThenReachesIntoNegativeX) {
    startDive();
    ticks(1);
    settleDiver();
    const double x0 = Game::viewPort->x;
    EXPECT_GE(x0, 0);
    // Rounds down and adds three, so the camera ends more than two steps left of zero. If x0 were
    // 3.5 steps, this would give 6, ending 2.5 steps below zero.
    const int steps = static_cast<int>(x0 / Game::SCROLL_SPEED) + 3;
    key(platform::Keyboard::LEFT, true);
    ticks(steps);
    EXPECT_EQ(Game::viewPort->x, x0 - steps * Game::SCROLL_SPEED);
    EXPECT_LT(Game::viewPort->x, 0);
    const double y0 = Game::viewPort->y;
    key(platform::Keyboard::LEFT, false); // both dispatched before the next frame
    key(platform::Keyboard::DOWN, true);
    ticks(2);
    // Unchanged to the pixel: the release of LEFT arrived before the next frame, so that frame
    // scrolled down only.
    EXPECT_EQ(Game::viewPort->x, x0 - steps * Game::SCROLL_SPEED);
    EXPECT_EQ(Game::viewPort->y, y0 + 2 * Game::SCROLL_SPEED);
}

// Records what each initialisation step has left behind.
class RecordingGame : public Game {
public:
    using Game::Game;
    // `step` counts from 1 and the vector from 0, so steps[23] is the state right after step 24.
    struct Snapshot {
        int step;
        std::size_t sounds;
        std::size_t groups;
        std::map<std::string, bool> statics;
        std::map<std::string, bool> kept;
        // Kept only to compare addresses between two steps; it must not be followed, as the object
        // may be gone by then.
        const void* creatures;
    };
    std::vector<Snapshot> steps;

protected:
    // The dive calls this hook after each step. The override is reached only because the steps run
    // once construction is over: a virtual call from the base constructor would not arrive here.
    void initStepDone(int step) override {
        steps.push_back({step, Main::audio->audioItems().size(), Main::audio->groups().size(),
                         staticsSet(), keptSet(), Game::creatureSpawnMan});
    }
};

TEST_F(GameTest, TheInitialisationRunsItsStepsInOrderAndTheTearDownClearsTheStatics) {
    startHub();
    // Counted before the dive starts, so that the sounds it adds and later removes can be measured
    // against the hub's own.
    const std::size_t hubSounds = Main::audio->audioItems().size();
    const std::size_t hubGroups = Main::audio->groups().size();
    auto dive = startOwnDive<RecordingGame>(Game::NO_BOOST);
    // Stops the test if steps are missing, since the checks below index the list up to its last
    // entry.
    ASSERT_EQ(dive->steps.size(), 39u);
    for (int i = 0; i < 39; ++i) {
        EXPECT_EQ(dive->steps[i].step, i + 1);
    }
    // The sounds come first, every one at volume 2.
    EXPECT_EQ(dive->steps[0].sounds, hubSounds + game::DiveSounds::SOUND_COUNT);
    EXPECT_EQ(dive->steps[0].groups, hubGroups + game::DiveSounds::GROUP_COUNT);
    for (const auto& group : game::DiveSounds::groups()) {
        for (const auto& sound : group.members) {
            ASSERT_NE(Main::audio->entry(sound.first), nullptr) << sound.first;
            EXPECT_EQ(Main::audio->entry(sound.first)->volume, 2);
            EXPECT_EQ(Main::audio->entry(sound.first)->type,
                      vorn::utils::AudioManager::AUDIO_EFFECT);
        }
    }
    // Each static appears at its step and not before.
    const std::map<std::string, int> madeAt = {
        {"shadowMan", 2},  {"tilePoolMan", 3},    {"viewPort", 5},    {"background", 7},
        {"tileLayer1", 9}, {"midground", 11},     {"foreground", 15}, {"turnMan", 19},
        {"combatMan", 20}, {"bitmapDataMan", 21}, {"actorMan", 22},   {"lootMan", 23},
        {"vfxMan", 27},
    };
    for (const auto& [name, step] : madeAt) {
        // `step - 2` is the snapshot of the step before. The earliest entry in the table is step
        // 2, so the index never falls below 0.
        EXPECT_FALSE(dive->steps[step - 2].statics.at(name)) << name;
        EXPECT_TRUE(dive->steps[step - 1].statics.at(name)) << name;
        EXPECT_TRUE(dive->steps.back().statics.at(name)) << name;
    }
    // The spawn pickers of an earlier dive are replaced at steps 24 and 25.
    EXPECT_NE(dive->steps[23].creatures, dive->steps[22].creatures);
    EXPECT_TRUE(dive->steps[23].kept.at("creatureSpawnMan"));
    EXPECT_TRUE(dive->steps[24].kept.at("actorSpawnMan"));
    EXPECT_EQ(Main::hudMan->currAir(), Main::hudMan->maxAir());
    EXPECT_GT(Main::hudMan->maxAir(), 0);

    ticks(2);
    const std::uint32_t tint = Game::bkTint;
    EXPECT_NE(tint, 0u);
    // The addresses are noted before the tear-down, to show afterwards that the same two pickers
    // are still there and were neither cleared nor replaced.
    auto* creatures = Game::creatureSpawnMan;
    auto* chests = Game::actorSpawnMan;
    endOwnDive();
    for (const auto& [name, set] : staticsSet()) {
        EXPECT_FALSE(set) << name;
    }
    ASSERT_NE(creatures, nullptr);
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(Game::creatureSpawnMan, creatures);
    EXPECT_EQ(Game::actorSpawnMan, chests);
    EXPECT_EQ(Game::bkTint, tint);
    // Back to the counts taken before the dive, so the tear-down removes the dive's sounds and
    // groups and leaves the hub's alone.
    EXPECT_EQ(Main::audio->audioItems().size(), hubSounds);
    EXPECT_EQ(Main::audio->groups().size(), hubGroups);
    // Between dives no dive sound plays; a second dive registers them again.
    EXPECT_EQ(Main::audio->play("block break 1"), nullptr);
    EXPECT_EQ(Main::audio->groups().count("player move"), 0u);
    startDive();
    EXPECT_EQ(Main::audio->audioItems().size(), hubSounds + game::DiveSounds::SOUND_COUNT);
    EXPECT_NE(Main::audio->entry("low air"), nullptr);
}

TEST_F(GameTest, PausesDoNotNestAndPausedFramesMoveNothing) {
    Game& dive = startDive();
    ticks(1);
    // With the diver at rest the camera has nothing to follow, so a later change of its position
    // can only come from the key.
    settleDiver();
    dive.pause();
    dive.pause();
    EXPECT_TRUE(hud().isPauseBlockerShown());
    EXPECT_TRUE(dive.player()->paused());
    // One resume undoes two pauses, which shows that pausing is a flag and not a counter.
    dive.resume();
    EXPECT_FALSE(dive.isPaused());
    EXPECT_FALSE(hud().isPauseBlockerShown());
    EXPECT_FALSE(dive.player()->paused());

    dive.pause();
    key(platform::Keyboard::DOWN, true); // heard while paused
    const double y = Game::viewPort->y;
    // The fade layer exists only during the fade-in, so the diver must have settled within those
    // hundred frames for it to be readable here.
    const double fade = dive.fadeLayer()->alpha();
    const int updates = hud().updates;
    ticks(5);
    EXPECT_TRUE(dive.isDownHeld);
    EXPECT_EQ(Game::viewPort->y, y);
    EXPECT_EQ(dive.fadeLayer()->alpha(), fade);
    EXPECT_EQ(hud().updates, updates);
    dive.resume();
    ticks(1);
    // The key pressed during the pause was remembered, and the first frame after it scrolls by one
    // step.
    EXPECT_EQ(Game::viewPort->y, y + Game::SCROLL_SPEED);
}

TEST_F(GameTest, TheDiveFadesInOverAHundredFramesAndOutOverFiftyThenHandsOverOnce) {
    Game& dive = startDive();
    ticks(99);
    EXPECT_TRUE(dive.isFadingIn());
    ticks(1);
    EXPECT_FALSE(dive.isFadingIn());
    EXPECT_EQ(dive.fadeLayer(), nullptr);

    dive.endDive();
    dive.endDive(); // takes nothing back and starts no second exit
    EXPECT_TRUE(dive.isDiveComplete());
    EXPECT_FALSE(dive.playerBubbles()->isFlowing());
    // The exit swims a while before its first push starts the fade.
    EXPECT_FALSE(dive.isFadingOut());
    EXPECT_GT(untilFirstPush(), 1);
    ASSERT_TRUE(dive.isFadingOut());
    ticks(49);
    ASSERT_NE(Main::gameModule, nullptr);
    // The HUD fades along with the dive: after 49 of 50 frames, 1 - 49/50 leaves 0.02.
    EXPECT_NEAR(hud().alpha(), 0.02, 1e-9);
    ticks(1); // frame 150: "Game success", and the hub has taken the dive down
    EXPECT_EQ(Main::gameModule, nullptr);
    EXPECT_EQ(Main::hudMan, nullptr);
    // Runs on with the dive gone, so anything that still tried to hand over or draw it would show
    // up here. `dive` no longer refers to a live object.
    ticks(5);
}

TEST_F(GameTest, ADiveEndedDuringItsFadeInHandsOverOnTheNextFrame) {
    Game& dive = startDive();
    ticks(10);
    dive.endDive();
    untilFirstPush();
    // untilFirstPush() also returns when the module has gone, so this tells the first push apart
    // from a hand-over that came too early.
    ASSERT_NE(Main::gameModule, nullptr);
    ticks(1);
    EXPECT_EQ(Main::gameModule, nullptr);
}

TEST_F(GameTest, TheAirEndsTheDiveAtZero) {
    Game& dive = startDive();
    const std::int32_t air = hud().maxAir();
    // Leaves one unit, which must not end the dive. The next call takes five, and the HUD still
    // shows 0 and not -4.
    dive.useAir(air - 1);
    EXPECT_FALSE(dive.isDiveComplete());
    dive.useAir(5);
    EXPECT_EQ(hud().currAir(), 0);
    EXPECT_TRUE(dive.isDiveComplete());
}

// Zones at rows 10 and 40 with their own music, and a third at 70 that keeps the second's.
std::unique_ptr<game::GenParamsData> zoneTable() {
    // Keeps the trace lines written while the table is read out of the test's output.
    platform::TraceCapture quiet;
    const std::string tiles = R"(<tile id="0" chance="60"/><tile id="1" chance="40"/>)";
    return std::make_unique<game::GenParamsData>(fixtures::encodeXml(
        R"(<genparams><horiz chance="40"/><vert chance="30"/>)"
        R"(<colour value="10" rgb="0x4FB8D8"/><colour value="100" rgb="0x081E36"/>)"
        R"(<depth id="1" value="10" music="dive 1">)" +
        tiles + R"(</depth><depth id="2" value="40" music="dive 2">)" + tiles +
        R"(</depth><depth id="3" value="70" music="dive 2">)" + tiles + R"(</depth></genparams>)"));
}

TEST_F(GameTest, ZonesChangeAtTurnEndsThreeRowsBeyondTheirBoundary) {
    startHub();
    // The dive is given a plain pointer to this table. Declared before `dive`, it is destroyed
    // after it.
    auto zones = zoneTable();
    auto dive = startOwnDive<Game>(Game::NO_BOOST, zones.get());
    EXPECT_EQ(dive->depthId(), 1);
    EXPECT_EQ(dive->musicId(), "dive 1");
    struct Step {
        int row; // where the diver stands at the turn's end
        int zone;
        std::string music;
    };
    // The boundaries are at 40 and 70. Going down, row 42 still counts as zone 1 and row 43 as
    // zone 2. Going up, rows 37 and 36 keep zone 3 although they lie in zone 1's range, and row 35
    // changes straight to zone 1 without passing through zone 2.
    const Step steps[] = {
        {42, 1, "dive 1"},
        {43, 2, "dive 2"},
        // The same music: the zone is reported, the music stays.
        {74, 3, "dive 2"},
        {72, 3, "dive 2"},
        // Up by the margin below the first row of the zone under the candidate.
        {37, 3, "dive 2"},
        {36, 3, "dive 2"},
        {35, 1, "dive 1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        standIn(s.row);
        dive->turnCompleted();
        EXPECT_EQ(dive->depthId(), s.zone);
        EXPECT_EQ(Main::playerStats->depthId(), s.zone);
        EXPECT_EQ(dive->musicId(), s.music);
    }
    // The zone changes only at a turn's end.
    standIn(45);
    // Scrolling makes the dive take in the new depth, yet the zone waits for the turn's end even
    // though row 45 is well past the margin.
    key(platform::Keyboard::DOWN, true);
    ticks(3);
    EXPECT_EQ(dive->depthId(), 1);
    dive->turnCompleted();
    EXPECT_EQ(dive->depthId(), 2);
}

TEST_F(GameTest, TheStartZoneIsChosenWithoutTheMargin) {
    startHub();
    auto zones = zoneTable();
    // A turbo start lies far below the last zone's first row.
    auto dive = startOwnDive<Game>(Game::TURBO_BOOST, zones.get());
    EXPECT_EQ(dive->depthId(), 3);
    EXPECT_EQ(Main::playerStats->depthId(), 3);
}

TEST_F(GameTest, ADrillContactShakesATileWithHitPointsAndTakesThemEvenBelowZero) {
    Game& dive = startDive();
    settleDiver();
    game::TileNode* tile = dive.player()->mapNode()->leaves[game::TileNode::SOUTH];
    ASSERT_NE(tile, nullptr);
    tile->isSolid = true;
    tile->id = 0;
    // Exactly one contact's worth, so the first contact brings the tile to 0 and the second below
    // it. The tile's state is set by hand because the generated map could hold anything at this
    // place.
    tile->hitPoints = dive.drillStrength();
    dive.player()->setMiningTile(tile);
    // Sent straight to the player, which spares the test from playing the drill animation up to
    // its contact frame.
    dive.player()->dispatchEvent(game::Player::DRILL_CONTACT);
    EXPECT_EQ(dive.tileWobbler()->activeCount(), 1u);
    EXPECT_EQ(tile->hitPoints, 0);
    // Spent: no new shake, the points go on falling.
    ticks(5);
    dive.player()->dispatchEvent(game::Player::DRILL_CONTACT);
    EXPECT_EQ(tile->hitPoints, -dive.drillStrength());
    // Together with the 5 ticks before and the 1 after, this makes the 12 steps of the shake,
    // counted from the first contact. The second contact must not have started it again, or the
    // tile would still be solid at the end.
    ticks(6);
    EXPECT_TRUE(tile->isSolid);
    EXPECT_FALSE(tile->colorTransform.has_value());
    ticks(1); // the shake's twelfth step ends it, and the tile breaks
    EXPECT_EQ(dive.tileWobbler()->activeCount(), 0u);
    EXPECT_FALSE(tile->isSolid);
    EXPECT_TRUE(tile->colorTransform.has_value()); // its mined tint

    platform::TraceCapture traces;
    dive.player()->setMiningTile(nullptr);
    dive.player()->dispatchEvent(game::Player::DRILL_CONTACT);
    EXPECT_TRUE(traces.contains(Game::EMPTY_MINING_TILE));
}

TEST_F(GameTest, AStillCameraLeavesTheWorldAndDepthAloneButUpdatesTheHud) {
    Game& dive = startDive();
    settleDiver();
    ticks(2);
    const std::int32_t depth = dive.depth();
    // Rounds to the nearest row, with an exact half going to the deeper one.
    EXPECT_EQ(depth, std::floor(double(dive.playerY()) / Main::tileHeight + 0.5));
    // Moves the diver without moving the camera. The depth keeps its old value until the key press
    // below scrolls the view, and then becomes 31.
    standIn(30);
    const int updates = hud().updates;
    ticks(4);
    EXPECT_EQ(dive.depth(), depth);
    EXPECT_EQ(hud().updates, updates + 4);
    key(platform::Keyboard::RIGHT, true);
    ticks(1);
    EXPECT_EQ(dive.depth(), 31);
    EXPECT_EQ(Main::playerStats->depth(), 31);
}

// The counterpart of the test before: no key is pressed here, and the depth still follows the
// diver, because at this width each frame counts as a camera move.
TEST_F(GameTest, OnAnOddWidthTheCameraReportsAMoveEveryFrame) {
    Game& dive = startDive(Game::NO_BOOST, 961, 640);
    ticks(2);
    standIn(30);
    ticks(1);
    EXPECT_EQ(dive.depth(), 31);
}

TEST_F(GameTest, TheShownDepthIsNeverBelowTheSeabed) {
    Game& dive = startDive();
    // Puts the diver at 3 rows, above the seabed. The UP key is there to move the camera, as the
    // depth is worked out again only then.
    standIn(2);
    key(platform::Keyboard::UP, true);
    ticks(1);
    EXPECT_EQ(dive.depth(), Game::SEABED_DEPTH);
}

TEST_F(GameTest, AnExactHalfRowIsShownAsTheDeeperRow) {
    // 640 wide makes tiles of 62 pixels, so a diver can stand exactly half a row down.
    Game& dive = startDive(Game::NO_BOOST, 640, 480);
    // The cases below are written in tiles of 62 pixels and would mean other rows at any other
    // size.
    ASSERT_EQ(Main::tileHeight, 62);
    ticks(2);
    key(platform::Keyboard::RIGHT, true);
    // Both an even and an odd row are tried at the exact half. 30.5 must give 31 and 31.5 must
    // give 32; rounding halves to the even number would pass the second and fail the first with
    // 30.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {30 * 62 + 30, 30},                     // 30.48 rows
        {30 * 62 + 31, 31},                     // 30.5
        {30 * 62 + 30, 30}, {31 * 62 + 31, 32}, // 31.5
        {31 * 62 + 32, 32},
    };
    for (const auto& [y, shown] : cases) {
        dive.player()->setDivePos({double(dive.player()->worldX()), double(y)});
        dive.player()->pause();
        ticks(1);
        EXPECT_EQ(dive.depth(), shown) << y;
        EXPECT_EQ(hud().depthText(), std::to_string(shown) + "M") << y;
    }
    key(platform::Keyboard::RIGHT, false);
}

TEST_F(GameTest, LightShaftsLiveOnlyWhileTheShownDepthIsAtMost22InHighQuality) {
    Game& dive = startDive();
    ticks(1);
    ASSERT_NE(dive.lightShaftLayer(), nullptr);
    // The shafts must be the topmost child of the dive, so that they lie over the world.
    EXPECT_EQ(dive.getChildIndex(dive.lightShaftLayer()), dive.numChildren() - 1);
    standIn(21); // shown depth 22
    key(platform::Keyboard::RIGHT, true);
    // Two frames are needed: the first updates the depth, and the shafts react to it in the next.
    ticks(2);
    EXPECT_EQ(dive.depth(), 22);
    EXPECT_NE(dive.lightShaftLayer(), nullptr);
    standIn(22);
    ticks(2); // the depth changes, the next frame drops the shafts
    EXPECT_EQ(dive.depth(), 23);
    EXPECT_EQ(dive.lightShaftLayer(), nullptr);
    standIn(20);
    ticks(2);
    EXPECT_NE(dive.lightShaftLayer(), nullptr);
    stopHub();

    // A narrow window switches high quality off, and then the dive has neither light shafts nor
    // the background's middle layer, though it starts at a depth where shafts would show.
    Game& narrow = startDive(Game::NO_BOOST, 699, 640);
    EXPECT_FALSE(Main::isHighQuality);
    ticks(3);
    EXPECT_EQ(narrow.lightShaftLayer(), nullptr);
    EXPECT_EQ(narrow.farBackground()->midLayer(), nullptr);
}

TEST_F(GameTest, TheBeamsFadeFromRow17ToRow22) {
    Game& dive = startDive();
    ticks(1);
    game::LightShaftEffect* shafts = dive.lightShaftLayer();
    ASSERT_NE(shafts, nullptr);
    EXPECT_EQ(shafts->alpha(), 0); // nothing shown in the frame it is made
    for (const auto& [row, alpha] :
         std::vector<std::pair<double, double>>{{16, 1}, {17, 1}, {19.5, 0.5}, {22, 0}, {25, 0}}) {
        // Sets the position directly and not through standIn(), so row 17 means exactly 17 tile
        // heights. Between 17 and 22 the alpha falls evenly: at 19.5 it is (22 - 19.5) / 5 = 0.5.
        dive.player()->setDivePos(
            {double(dive.player()->worldX()), std::round(row * Main::tileHeight)});
        // Called by hand, so no frame runs in between that could move the diver. The tolerance
        // covers the rounding to whole pixels.
        shafts->update();
        EXPECT_NEAR(shafts->alpha(), alpha, 0.01) << row;
    }
}

TEST_F(GameTest, TwentyDivesStartAndEndInOneRun) {
    startHub();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Cycles through super, plain and turbo starts, so each kind follows another in the same
        // process and would trip over statics left behind.
        const std::string boost = i % 3 == 0   ? Game::SUPER_BOOST
                                  : i % 3 == 1 ? Game::NO_BOOST
                                               : Game::TURBO_BOOST;
        Game& dive = startDive(boost);
        ticks(3);
        dive.endDive();
        untilFirstPush();
        // One frame is enough, because the dive was ended during its fade-in and so hands over
        // right after the first push.
        ticks(1);
        ASSERT_EQ(Main::gameModule, nullptr);
        for (const auto& [name, set] : staticsSet()) {
            EXPECT_FALSE(set) << name;
        }
    }
}

TEST_F(GameTest, TheHubStacksTheDiveBelowThePathAndHudLayers) {
    startHub(1920, 1080);
    Game& dive = startDive();
    ASSERT_GE(hub->numChildren(), 3);
    const int n = hub->numChildren();
    // Counted from the top, as the hub may hold other children below: the HUD layer is last, the
    // path layer next and the dive under both. Only the HUD layer takes the menu's offset and
    // scale.
    EXPECT_EQ(hub->getChildAt(n - 3).get(), &dive);
    // Held by a shared pointer, so the hub can still be asked about this layer after it has been
    // removed.
    auto hudLayer = hub->getChildAt(n - 1);
    EXPECT_EQ(hudLayer->x(), Main::menuOffsetX);
    EXPECT_EQ(hudLayer->scaleX(), Main::menuScaler);
    EXPECT_EQ(hub->getChildAt(n - 2)->scaleX(), 1);
    EXPECT_EQ(hub->screen(), nullptr);
    EXPECT_EQ(Main::menuBackground, nullptr);
    // Lets the fade-in finish, so the exit gets its full 50 frames and the hand-over falls on the
    // last of them.
    ticks(100);
    dive.endDive();
    untilFirstPush();
    ticks(50);
    EXPECT_EQ(Main::gameModule, nullptr);
    EXPECT_EQ(Main::hudMan, nullptr);
    EXPECT_FALSE(hub->contains(hudLayer));
}

} // namespace
} // namespace divetest
