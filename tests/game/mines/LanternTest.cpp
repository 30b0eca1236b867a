// The lantern: its light point and the light's parameter, lighting and the lasting lit record,
// what the light counts, a lantern rebuilt lit, a lantern with no light point, and its loops.
#include "game/mines/MinesWorld.h"
#include "utils/PlayerStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace minestest {
namespace {

using Stats = utils::PlayerStats;

// The tests read the lit and kill counters before they act and check the change; the largest combo
// they check outright.
std::int32_t diveCount(Stats::Counter counter) {
    return Main::playerStats->thisDive(counter);
}

// The fixture holds on to the lantern's record, because lighting is written into it: tests look
// there for the lasting change and spawn a second lantern from it.
struct LanternWorld : MinesWorld {
    // A lantern of the real record whose top-left corner is the tile (col, row).
    game::Lantern* lanternAt(int col, int row, const std::string& instance = "lantern",
                             const std::string& name = "Lantern_Small") {
        // Each call replaces the remembered record, so after two calls only the later lantern's is
        // within reach.
        lanternDef = record(name, col * TILE, row * TILE, instance);
        return place<game::Lantern>(lanternDef);
    }
    std::shared_ptr<game::ActorDef> lanternDef;
};

// The light point lies one tile east and one south of the lantern's corner, sent as pixels in the
// text "x,y". Here the lantern is put together by hand on tiles of another size, to show that the
// point follows the tiles.
TEST_F(LanternWorld, ALanternOnTheOriginWithTilesOf93PixelsSendsTheLightPoint93Comma93) {
    build({"...", "..."});
    // The grid and the target are laid before the tile size changes, so they keep the usual size;
    // only the hand-made tiles are 93 pixels wide.
    Target* target = targetAt(2, 1, "target");
    ASSERT_NE(target, nullptr);
    // Three tiles of 93 pixels: the origin and its east and south-east neighbours.
    Main::tileWidth = Main::tileHeight = 93;
    // A deque does not move its elements as it grows at the end, so the tiles' addresses stay good
    // for the links and for the lantern.
    std::deque<game::TileNode> big;
    for (int i = 0; i < 3; ++i) {
        // The three tiles stand at (0, 0), (93, 0) and (93, 93).
        big.emplace_back(game::TileNode::EMPTY_TILE, 0, 0u, 0, 0, i == 0 ? 0.0 : 93.0,
                         i == 2 ? 93.0 : 0.0);
    }
    // Only the step east and then the step south are linked here; that is the path to the light
    // point.
    big[0].leaves[game::TileNode::EAST] = &big[1];
    big[1].leaves[game::TileNode::SOUTH] = &big[2];
    auto def = record("Lantern_Small", 0, 0, "big");
    (*def->properties)["open"] = "true";
    game::ActorParts parts{def, &big[0], nullptr};
    auto lantern = std::make_shared<game::Lantern>(parts);
    // The record already says open, so spawning alone sends the light and no tap is needed. The
    // lantern was not spawned through the actor manager, so the test itself calls this and the
    // dispose at the end.
    lantern->spawned();
    ASSERT_EQ(target->params.size(), 1u);
    EXPECT_EQ(target->events[0], game::Actor::WORLD_EVENT_LANTERNACTIVATED);
    EXPECT_EQ(target->params[0], "93,93");
    lantern->dispose();
}

TEST_F(LanternWorld, LightingWithNobodyNearCountsOneLanternAndNoKillsAndWritesTheRecord) {
    build({"....", "....", "....", "....", "...."});
    auto* lantern = lanternAt(0, 0);
    ASSERT_NE(lantern, nullptr);
    EXPECT_TRUE(lantern->isTapResponse());
    EXPECT_EQ(lantern->getTapType(), game::Actor::TAP_TYPE_OPEN);
    EXPECT_EQ(lantern->strength, 2);
    EXPECT_EQ(lantern->damageClass, "1d6");
    EXPECT_TRUE(at(0, 0)->isActorInTile(lanternDef.get()))
        << "a lantern keeps its record in the tiles";
    const int lit = diveCount(Stats::LANTERNS_ACTIVATED);
    const int kills = diveCount(Stats::LANTERN_KILLS);
    const int sounds = playing(game::Lantern::SOUND_ACTIVATE);

    lantern->tapped();
    EXPECT_TRUE(lantern->isOpen);
    EXPECT_FALSE(lantern->isTapResponse());
    // The tap changes the record's type and its open property as well as the actor, which is what
    // makes a lantern spawned later from the same record come up lit.
    EXPECT_EQ(lanternDef->type, "Scenery,Updateable");
    EXPECT_EQ(lanternDef->properties->at("open"), "true");
    EXPECT_EQ(playing(game::Lantern::SOUND_ACTIVATE), sounds + 1);
    EXPECT_EQ(diveCount(Stats::LANTERNS_ACTIVATED), lit + 1);
    EXPECT_EQ(diveCount(Stats::LANTERN_KILLS), kills);
    // The combo is the number taken down by one lighting, so with nobody near it stays at 0.
    EXPECT_EQ(diveCount(Stats::MAX_LANTERN_COMBO), 0);
    // Lit for good: a second tap changes nothing.
    lantern->tapped();
    EXPECT_EQ(diveCount(Stats::LANTERNS_ACTIVATED), lit + 1);
}

TEST_F(LanternWorld, TheLightCountsOnlyTheActorsItTookDown) {
    build({"....", "....", "....", "...."});
    // Two that the light brings to 0, one that was dying already, one it only scratches, and one
    // outside the fight list.
    Target* first = targetAt(3, 0, "first", "Fightable", 2);
    // Each fightable target loses exactly 4, so no dice are involved: 2 falls to -2 and 4 to 0,
    // which count; 0 falls to -4 but was down before; 50 falls to 46 and lives. That makes two
    // kills and a combo of 2.
    Target* second = targetAt(3, 1, "second", "Fightable", 4);
    Target* dying = targetAt(3, 2, "dying", "Fightable", 0);
    Target* tough = targetAt(3, 3, "tough", "Fightable", 50);
    Target* scenery = targetAt(2, 3, "scenery", "Scenery", 1);
    for (Target* t : {first, second, dying, tough}) {
        ASSERT_NE(t, nullptr);
        t->onEvent = [](Target& self, game::Actor*, const std::string&) { self.toughness -= 4; };
    }
    ASSERT_NE(scenery, nullptr);
    auto* lantern = lanternAt(0, 0);
    ASSERT_NE(lantern, nullptr);
    const int kills = diveCount(Stats::LANTERN_KILLS);
    lantern->tapped();
    EXPECT_EQ(diveCount(Stats::LANTERN_KILLS), kills + 2);
    EXPECT_EQ(diveCount(Stats::MAX_LANTERN_COMBO), 2);
    EXPECT_TRUE(scenery->events.empty()) << "only the fight list is lit";
    EXPECT_EQ(first->params, std::vector<std::string>{"31,31"});
}

TEST_F(LanternWorld, ALanternRebuiltLitSendsItsLightAgainWithoutSoundOrStatistics) {
    build({"....", "....", "....", "...."});
    // Toughness 6 outlasts the first light and not the second: 6 to 2 at the tap, then 2 to -2 at
    // the rebuild. The second would therefore be a kill if a rebuilt lantern counted any.
    Target* target = targetAt(3, 3, "target", "Fightable", 6);
    ASSERT_NE(target, nullptr);
    target->onEvent = [](Target& self, game::Actor*, const std::string&) { self.toughness -= 4; };
    auto* lantern = lanternAt(0, 0);
    ASSERT_NE(lantern, nullptr);
    lantern->tapped();
    ASSERT_EQ(target->events.size(), 1u);
    // The baselines are taken after the tap, so whatever changes from here on comes from the
    // rebuild.
    const int lit = diveCount(Stats::LANTERNS_ACTIVATED);
    const int kills = diveCount(Stats::LANTERN_KILLS);
    const int sounds = playing(game::Lantern::SOUND_ACTIVATE);

    // Its tiles leave the view and come back.
    grid.actors->removeActor(*lanternDef, true);
    // With no use left under this name, the spawn below has to make a new lantern; the old pointer
    // must not be used after this.
    EXPECT_EQ(grid.actors->useCount("lantern"), 0);
    auto* again = dynamic_cast<game::Lantern*>(grid.actors->spawnWorldActor(lanternDef));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isOpen);
    EXPECT_FALSE(again->isTapResponse());
    EXPECT_EQ(target->events.size(), 2u) << "the creatures near it are hurt again";
    EXPECT_LE(target->toughness, 0);
    EXPECT_EQ(playing(game::Lantern::SOUND_ACTIVATE), sounds) << "no sound";
    EXPECT_EQ(diveCount(Stats::LANTERNS_ACTIVATED), lit);
    EXPECT_EQ(diveCount(Stats::LANTERN_KILLS), kills) << "no lantern statistics";
    // The lit loop from its start: its third update moves to frame 6.
    grid.actors->update();
    grid.actors->update();
    // Two updates leave the loop on its first lit frame, 5, and the third moves it on.
    EXPECT_EQ(again->sprite()->frame(), 5);
    grid.actors->update();
    EXPECT_EQ(again->sprite()->frame(), 6);
}

TEST_F(LanternWorld, ALanternWithNoTileEastThenSouthSendsNoLightAndSaysSo) {
    build({"...", "...", "..."});
    Target* target = targetAt(0, 2, "target");
    ASSERT_NE(target, nullptr);
    // Column 2 is the last of the grid, so the step east already fails and there is no tile to
    // take the light point from.
    auto* lantern = lanternAt(2, 0);
    ASSERT_NE(lantern, nullptr);
    lantern->tapped();
    EXPECT_TRUE(target->events.empty());
    EXPECT_TRUE(traced(game::Lantern::NO_LIGHT_POINT));
    EXPECT_TRUE(lantern->isOpen) << "lit all the same";
}

// The creature's side of the rule, as the light's receivers measure it: from the top-left corner
// of the picture to the light point, cut to whole pixels, at most 16 tile widths.
TEST_F(LanternWorld, TheLightPointReachesSixteenTilesToThePixel) {
    build({"....", "....", "....", "...."});
    struct Reach {
        int dx;
        int dy;
        bool hurt;
    };
    // With tiles of 31 pixels the limit is 496: 496 / 31 is exactly 16 and hurts, while 497 / 31
    // is just over and does not. Negative offsets show that the side does not matter.
    const std::vector<Reach> cases = {
        {16 * TILE, 0, true},       {16 * TILE + 1, 0, false}, {0, 16 * TILE, true},
        {0, -16 * TILE - 1, false}, {-16 * TILE, 0, true},
    };
    std::vector<Target*> targets;
    for (size_t i = 0; i < cases.size(); ++i) {
        // All targets are made on one tile that exists and then moved by their coordinates, since
        // 16 tiles reach far beyond this grid of four by four.
        Target* t = targetAt(3, 3, "t" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        // The light point is (31, 31); each target stands its distance from it.
        t->worldX = TILE + cases[i].dx;
        t->worldY = TILE + cases[i].dy;
        // The lantern sends only the point and itself as the source; measuring the distance and
        // taking the blow are left to the receiver, played here by this function.
        t->onEvent = [](Target& self, game::Actor* source, const std::string& param) {
            const auto comma = param.find(',');
            const int px = std::stoi(param.substr(0, comma));
            const int py = std::stoi(param.substr(comma + 1));
            // The fraction is dropped before the comparison, so a distance of 496.9 pixels still
            // counts as 496 and is within reach.
            const auto distance = static_cast<std::int32_t>(
                std::hypot(double(px) - self.worldX, double(py) - self.worldY));
            if (distance / static_cast<double>(Main::tileWidth) <= 16) {
                auto* lamp = dynamic_cast<game::Lantern*>(source);
                self.damageResponse(lamp->strength, lamp->damageClass);
            }
        };
        targets.push_back(t);
    }
    auto* lantern = lanternAt(0, 0);
    ASSERT_NE(lantern, nullptr);
    lantern->tapped();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(!targets[i]->blows.empty(), cases[i].hurt) << cases[i].dx << "," << cases[i].dy;
    }
}

// Counted in updates from the tap, the cells are: 1 after the first, 4 after the second, 5 after
// the fourth, then 6, 7 and 5 again after the seventh, tenth and thirteenth.
TEST_F(LanternWorld, TheLightingLoopRunsIntoTheLitLoopAndShowsEachCell) {
    build({"....", "....", "....", "...."});
    auto* lantern = lanternAt(0, 0);
    ASSERT_NE(lantern, nullptr);
    // The reference is held through the whole test, so lighting has to change the frame of this
    // same sprite and not put another in its place.
    const auto& picture = *lantern->sprite();
    using L = game::Lantern;
    EXPECT_TRUE(showsCell(picture, 0, L::SHEET_COLUMNS));
    frames(3);
    EXPECT_TRUE(showsCell(picture, 1, L::SHEET_COLUMNS)) << "the unlit loop";
    lantern->tapped();
    frames(1);
    EXPECT_TRUE(showsCell(picture, 1, L::SHEET_COLUMNS)) << "the unlit picture stays one update";
    frames(1);
    EXPECT_TRUE(showsCell(picture, 4, L::SHEET_COLUMNS)) << "lighting, on the second row";
    frames(2);
    EXPECT_TRUE(showsCell(picture, 5, L::SHEET_COLUMNS)) << "lit at once when lighting ends";
    frames(3);
    EXPECT_TRUE(showsCell(picture, 6, L::SHEET_COLUMNS));
    frames(3);
    EXPECT_TRUE(showsCell(picture, 7, L::SHEET_COLUMNS));
    frames(3);
    EXPECT_TRUE(showsCell(picture, 5, L::SHEET_COLUMNS)) << "the lit loop repeats";
    // The tap box starts one tile in and one down from the lantern's corner, at (31, 31), and is
    // one tile wide and three high; it stays the same once lit.
    EXPECT_EQ(lantern->tapBounds(), platform::Rectangle(TILE, TILE, TILE, 3 * TILE));
}

TEST_F(LanternWorld, ABlastOverALanternChangesNothing) {
    build({".....", ".....", ".....", ".....", "....."});
    auto* lantern = lanternAt(0, 0);
    auto* mine = mineAt(1, 1);
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(mine, nullptr);
    // A blow of strength 0 is enough to set the mine off; the blast itself follows some updates
    // later, within the 22 run below.
    mine->damageResponse(0, "");
    frames(22);
    // Without this check the test would also pass if the mine had never gone off.
    ASSERT_TRUE(mine->isExploded);
    EXPECT_FALSE(lantern->isOpen);
    // One use means that the lantern was neither removed by the blast nor spawned a second time.
    EXPECT_EQ(grid.actors->useCount("lantern"), 1);
}

} // namespace
} // namespace minestest
