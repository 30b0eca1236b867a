// The mine: the blast area by its chains, the fuse and its three triggers, chains of mines, the
// order of a blast, the diver's share of it, and a mine that falls asleep while its fuse runs.
#include "game/actors/Blast.h"
#include "game/actors/LootManager.h"
#include "game/actors/support/PickerTables.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/mines/MinesWorld.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace minestest {
namespace {

using Offsets = std::vector<std::pair<int, int>>;

// The 21 tiles around a centre, in the blast's order.
const Offsets FULL_AREA = {{0, 0}, {0, -1}, {0, -2}, {1, -1}, {1, -2}, {-1, -1}, {-1, -2},
                           {1, 0}, {2, 0},  {2, -1}, {2, 1},  {0, 1},  {0, 2},   {1, 1},
                           {1, 2}, {-1, 1}, {-1, 2}, {-1, 0}, {-2, 0}, {-2, -1}, {-2, 1}};

struct AreaCase {
    const char* what;
    std::vector<std::string> rows;
    int col;
    int row;
    Offsets expected;
};

Offsets without(const Offsets& all, const Offsets& dropped) {
    Offsets out;
    for (const auto& o : all) {
        if (std::find(dropped.begin(), dropped.end(), o) == dropped.end()) {
            out.push_back(o);
        }
    }
    return out;
}

TEST_F(MinesWorld, TheBlastAreaFollowsEachTilesOwnChainInTheTablesOrder) {
    const std::vector<AreaCase> cases = {
        {"an inner tile",
         {".......", ".......", ".......", ".......", ".......", "......."},
         3,
         3,
         FULL_AREA},
        // No north link: tiles 2 to 7 go, 15 are left.
        {"a hole north",
         {".....", ".....", ".. ..", ".....", ".....", "....."},
         2,
         3,
         without(FULL_AREA, {{0, -1}, {0, -2}, {1, -1}, {1, -2}, {-1, -1}, {-1, -2}})},
        // On the grid's top row the chains E, E, N and W, W, N find no north link either.
        {"the top row",
         {".....", ".....", "....."},
         2,
         0,
         without(FULL_AREA,
                 {{0, -1}, {0, -2}, {1, -1}, {1, -2}, {-1, -1}, {-1, -2}, {2, -1}, {-2, -1}})},
        // The hole at (1, -1) breaks the chain N, E and the one through it, N, E, N; (1, -2)
        // could be reached by N, N, E, but that is not its chain.
        {"a hole north-east",
         {".......", ".......", ".... ..", ".......", ".......", "......."},
         3,
         3,
         without(FULL_AREA, {{1, -1}, {1, -2}})},
        // The hole east cuts E and all three chains through it.
        {"a hole east",
         {".......", ".......", ".......", ".... ..", ".......", "......."},
         3,
         3,
         without(FULL_AREA, {{1, 0}, {2, 0}, {2, -1}, {2, 1}})},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g;
        g.SetUp();
        g.build(c.rows);
        Offsets got;
        const game::TileNode* centre = g.at(c.col, c.row);
        for (const game::TileNode* tile : game::Blast::area(g.at(c.col, c.row))) {
            got.emplace_back(static_cast<int>((tile->pos.x - centre->pos.x) / TILE),
                             static_cast<int>((tile->pos.y - centre->pos.y) / TILE));
        }
        EXPECT_EQ(got, c.expected);
        g.TearDown();
    }
    EXPECT_TRUE(game::Blast::area(nullptr).empty());
}

TEST_F(MinesWorld, AMineSitsCentredOnTheTileUnderItsMiddleAndLeavesTheTiles) {
    build({".....", ".....", "....."});
    // The middle of the picture (x + 15.5, y + 15.5) lies in the tile (2, 1).
    auto def = record("Mine_Length1", 2 * TILE - 10, TILE + 12, "m");
    def->flipHoriz = true;
    auto* mine = place<game::Mine>(def);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->originTile, at(2, 1));
    // int(int(62 + 15.5) - 15.5) = int(61.5): one pixel left of the tile.
    EXPECT_EQ(mine->worldX, 61);
    // int(int(31 + 15.5) - 15.5) = int(30.5): its top one pixel above the tile's.
    EXPECT_EQ(mine->worldY, TILE - 1);
    EXPECT_FALSE(mine->flipHoriz);
    EXPECT_GT(mine->renderObject->scaleX(), 0) << "a mine is never mirrored";
    EXPECT_FALSE(at(1, 1)->isActorInTile(def.get())) << "its tiles no longer hold it";
    EXPECT_EQ(mine->strength, 2);
    EXPECT_EQ(mine->damageClass, "1d6");
    EXPECT_EQ(mine->direction(), game::Actor::DIR_NEUTRAL);
    // Idle: frames 0 to 7, fifteen updates each, round and round.
    EXPECT_TRUE(showsCell(*mine->sprite(), 0, game::Mine::SHEET_COLUMNS));
    frames(15);
    EXPECT_TRUE(showsCell(*mine->sprite(), 1, game::Mine::SHEET_COLUMNS));
    frames(15 * 6);
    EXPECT_TRUE(showsCell(*mine->sprite(), 7, game::Mine::SHEET_COLUMNS));
    frames(15);
    EXPECT_TRUE(showsCell(*mine->sprite(), 0, game::Mine::SHEET_COLUMNS));
}

TEST_F(MinesWorld, AHarpoonedMineBlastsInItsTwentySecondUpdateAndAnswersRightAfter) {
    build({"........", "........", "........", "........", "........"});
    grid.putDiver(3, 2);
    auto* first = mineAt(2, 2, "first");
    auto* second = mineAt(1, 2, "second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto answered = completes(*first);
    const auto secondAnswers = completes(*second);
    const int detonations = Main::playerStats->thisDive(utils::PlayerStats::MINES_DETONATED);

    ASSERT_TRUE(first->isAttackResponse());
    first->attacked();
    EXPECT_TRUE(first->isHitAnim);
    EXPECT_TRUE(first->isPlayerHit);
    EXPECT_EQ(*answered, 0) << "the diver's turn waits for the blast";
    frames(21);
    EXPECT_FALSE(first->isExploded);
    EXPECT_FALSE(second->isHitAnim);
    log.clear();
    frames(1);
    // The diver stands in the area: he is hurt before his attack is answered.
    EXPECT_EQ(log.back(), "complete");
    ASSERT_EQ(playerDamage.size(), 1u);
    EXPECT_GE(playerDamage[0], 3);
    EXPECT_LE(playerDamage[0], 8);
    EXPECT_EQ(*answered, 1);
    EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::MINES_DETONATED), detonations + 1);
    EXPECT_EQ(grid.actors->useCount("first"), 0) << "dropped at the end of its blast frame";
    EXPECT_TRUE(second->isHitAnim) << "set off by the blast";
    EXPECT_FALSE(second->isPlayerHit);

    frames(21);
    EXPECT_FALSE(second->isExploded);
    frames(1);
    EXPECT_TRUE(second->isExploded);
    EXPECT_EQ(*secondAnswers, 0) << "nobody waits on a mine set off by a blast";
    EXPECT_EQ(*answered, 1);
    EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::MINES_DETONATED), detonations + 2);
}

TEST_F(MinesWorld, ATouchedMineBlastsButNeverAnswers) {
    build({".....", ".....", "....."});
    auto* mine = mineAt(2, 1);
    ASSERT_NE(mine, nullptr);
    const auto answered = completes(*mine);
    grid.putDiver(2, 1);
    frames(1);
    EXPECT_TRUE(mine->isHitAnim) << "the manager found the diver on it";
    EXPECT_FALSE(mine->isPlayerHit);
    // Touched after the frame's updates: its fuse starts with the next frame.
    frames(21);
    EXPECT_FALSE(mine->isExploded);
    frames(1);
    EXPECT_TRUE(mine->isExploded);
    EXPECT_EQ(*answered, 0);
    EXPECT_EQ(playerDamage.size(), 1u);
}

TEST_F(MinesWorld, ASecondTriggerChangesNothingButAHarpoonIsAnsweredAtOnce) {
    build({".....", ".....", "....."});
    auto* mine = mineAt(2, 1);
    ASSERT_NE(mine, nullptr);
    const auto answered = completes(*mine);
    mine->damageResponse(0, "");
    frames(10);
    mine->attacked();
    EXPECT_EQ(*answered, 1) << "already fused: answered at once";
    EXPECT_FALSE(mine->isPlayerHit);
    mine->collided();
    EXPECT_EQ(effects->activeEffects().size(), 1u) << "one explosion only";
    frames(11);
    EXPECT_FALSE(mine->isExploded) << "the fuse went on unchanged";
    frames(1);
    EXPECT_TRUE(mine->isExploded);
    EXPECT_EQ(*answered, 1);
}

TEST_F(MinesWorld, TheBlastBreaksTilesThenHitsActorsWithTheNewNuggetsThenTheDiver) {
    // An ore block east of the mine, rock and a target west, the diver south.
    build({"......", "..#...", ".#.O..", "......", "......"});
    at(3, 2)->isSolid = true;
    at(3, 2)->type = 4;
    ASSERT_TRUE(at(3, 2)->isOre());
    actorstest::PlayerProfile profile;
    auto nuggets = actorstest::actorTable({{"lootItem", 1, "Nugget", actorstest::TEST_BEHAVIOUR, 1,
                                            0, "", "<lootType>Nuggets</lootType>"}});
    game::LootManager loot(nuggets.get());
    game::Game::lootMan = &loot;
    grid.putDiver(2, 3);
    auto* mine = mineAt(2, 2);
    ASSERT_NE(mine, nullptr);
    Target* near = targetAt(0, 2, "near");
    Target* far = targetAt(4, 4, "far");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    bool brokenFirst = true;
    near->onBlow = [&](Target&) {
        brokenFirst = brokenFirst && !at(3, 2)->isSolid && !at(1, 2)->isSolid && !at(2, 1)->isSolid;
    };
    mine->damageResponse(0, "");
    frames(22);
    game::Game::lootMan = nullptr;
    ASSERT_TRUE(mine->isExploded);
    EXPECT_TRUE(brokenFirst) << "every rock of the area broke before any actor was hit";
    // The nuggets fell out of the ore into its tile and were hit with the others.
    int nuggetBlows = 0;
    for (const std::string& entry : log) {
        nuggetBlows += entry.starts_with("actor Nugget") ? 1 : 0;
    }
    EXPECT_GE(nuggetBlows, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "actor near"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "actor far"), 0) << "a corner of the block";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "diver") << "the diver last";
    EXPECT_EQ(near->blows, std::vector<std::int32_t>{2});
}

struct BombProofCase {
    int strength;
    std::optional<std::string> damageClass;
    int expected;
};

TEST_F(MinesWorld, ADiceTextThatIsMissingOrBadDealsTheStrengthAloneAndBombProofCutsItToATenth) {
    build({".....", ".....", "....."});
    platform::TraceCapture traces;
    grid.putDiver(2, 1);
    // Unequipped first: the whole blow; then under the perk.
    const std::vector<BombProofCase> plain = {{9, std::nullopt, 9}, {7, "seven", 7}};
    const std::vector<BombProofCase> bombProof = {{9, std::nullopt, 0}, {15, std::nullopt, 1}};
    int n = 0;
    auto blast = [&](const BombProofCase& c) {
        auto def = record("Mine_Length2", 2 * TILE, TILE, "m" + std::to_string(n++));
        (*def->properties)["strength"] = std::to_string(c.strength);
        if (c.damageClass) {
            (*def->properties)["damageClass"] = *c.damageClass;
        } else {
            def->properties->erase("damageClass");
        }
        auto* mine = place<game::Mine>(def);
        ASSERT_NE(mine, nullptr);
        playerDamage.clear();
        mine->damageResponse(0, "");
        frames(22);
        ASSERT_EQ(playerDamage.size(), 1u);
        EXPECT_EQ(playerDamage[0], c.expected) << c.strength;
    };
    for (const auto& c : plain) {
        blast(c);
    }
    EXPECT_TRUE(traces.contains("dice text")) << "a bad dice text is named";
    Main::inventory->addCoins(100000, false);
    ASSERT_TRUE(Main::inventory->buyShip("Minesweeper"));
    ASSERT_TRUE(Main::inventory->equipShip("Minesweeper"));
    for (const auto& c : bombProof) {
        blast(c);
    }
}

TEST_F(MinesWorld, AMineAsleepWhileFusedGoesBackUnexplodedAnsweringTheHarpoonFirst) {
    build({"..........", "..........", "#.........", ".........."});
    auto* mine = mineAt(1, 2);
    ASSERT_NE(mine, nullptr);
    const auto answered = completes(*mine);
    mine->attacked();
    frames(5);
    // The camera moves far to the right: the mine is beyond the sleep distance.
    grid.camera->x = 6 * TILE;
    grid.actors->sleepDistance = TILE;
    frames(1);
    EXPECT_EQ(*answered, 1) << "the waiting turn ends";
    EXPECT_FALSE(mine->isExploded);
    EXPECT_EQ(grid.actors->useCount("mine"), 0);
    EXPECT_TRUE(at(0, 2)->isSolid) << "nothing blasted";
    ASSERT_TRUE(at(1, 2)->actorList.has_value()) << "back in its tile";
    // Rebuilt from the tile it is a quiet mine.
    grid.camera->x = 0;
    auto* again =
        dynamic_cast<game::Mine*>(grid.actors->spawnWorldActor(at(1, 2)->actorList->at(0)));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isHitAnim);
    frames(30);
    EXPECT_FALSE(again->isExploded);
}

TEST_F(MinesWorld, TheMinesTapAndCollisionSquares) {
    build({".....", ".....", "....."});
    grid.camera->x = 5;
    auto* mine = mineAt(2, 1);
    ASSERT_NE(mine, nullptr);
    frames(1);
    EXPECT_EQ(mine->tapBounds(), platform::Rectangle(2 * TILE - 5, TILE, TILE, TILE));
    const platform::Rectangle box = mine->collisionBounds();
    EXPECT_DOUBLE_EQ(box.x, mine->renderObject->x() + TILE / 4.0);
    EXPECT_DOUBLE_EQ(box.y, mine->renderObject->y() + TILE / 4.0);
    EXPECT_DOUBLE_EQ(box.width, TILE / 2.0);
    mine->damageResponse(0, "");
    frames(1);
    EXPECT_DOUBLE_EQ(mine->collisionBounds().x, box.x + 12) << "it shakes with the picture";
}

} // namespace
} // namespace minestest
