// The shared creature pattern on the jellyfish and a hit-loop test creature: the glide and its one
// "complete", bobbing, drift choices, stings, the harpoon and area damage with their hit
// reactions, lantern reach, sleep and the record's dice.
#include "CreatureWorld.h"
#include "game/creatures/CreatureProbe.h"
#include "game/creatures/CreatureSmallJellyfish.h"
#include "game/creatures/CreatureTallJellyfish.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/hud/HUDCoinAnimEntry.h"
#include "game/hud/PopOffEntry.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmap.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::Creature;
using game::CreatureSmallJellyfish;
using game::CreatureTallJellyfish;
using game::TurnManagerIntention;

const std::vector<std::string> OPEN = {".....", ".....", ".....", ".....", "#####"};

std::shared_ptr<TurnManagerIntention> moveTo(game::Actor& actor, game::TileNode* tile) {
    return std::make_shared<TurnManagerIntention>(TurnManagerIntention::MOVE, &actor, tile);
}

class CreaturePattern : public CreatureWorld {};

// The diver's harpoon with a middling roll: never the natural 1 that misses.
void harpoon(game::Actor& target) {
    actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
    target.attacked();
}

TEST_F(CreaturePattern, AGlideCompletesOnceWhenItsTileBecomesTheTargetThenSnapsExactly) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1);
    ASSERT_NE(jelly, nullptr);
    EXPECT_EQ(jelly->originTile, at(1, 1));
    EXPECT_EQ(jelly->worldX, 30) << "centred on an odd tile: one pixel off its corner";
    auto done = completes(*jelly);
    jelly->performIntention(moveTo(*jelly, at(2, 1)));
    EXPECT_EQ(*done, 0);
    int reportedAt = -1;
    for (int frame = 0; frame < 120; ++frame) {
        frames(1);
        // The answer comes while the picture is still gliding: the turn may go on as soon as the
        // origin tile has changed to the target. The rest of the 120 frames finishes the glide and
        // would reveal a second answer.
        if (*done == 1 && reportedAt < 0) {
            reportedAt = frame;
            EXPECT_EQ(jelly->originTile, at(2, 1));
            EXPECT_NE(jelly->worldX, 2 * TILE) << "reported before it lies on the tile";
            EXPECT_TRUE(jelly->isMovingToTarget);
        }
    }
    EXPECT_GE(reportedAt, 0);
    EXPECT_EQ(*done, 1) << "one complete per move";
    EXPECT_FALSE(jelly->isMovingToTarget);
    // A finished move lies exactly on the tile's corner, 62 for column 2. A fresh spawn is centred
    // instead and sits one pixel short, at 30 on column 1 where the corner is 31.
    EXPECT_EQ(jelly->worldX, 2 * TILE);
    EXPECT_EQ(jelly->worldY, TILE);
}

TEST_F(CreaturePattern, TheSnapFrameSkipsTheBaseUpdateAndCompletesWhenNothingCameFirst) {
    build(OPEN);
    auto* still = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 3, 1, "still");
    auto* snapping = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1, "snapping");
    ASSERT_TRUE(still && snapping);
    auto done = completes(*snapping);
    // A move onto its own tile is within a pixel: it snaps in the first update.
    snapping->performIntention(moveTo(*snapping, at(1, 1)));
    // Both wobbles start in the same frame, so a difference in their length comes from the move
    // alone. The still jellyfish is the measure.
    still->wobble();
    snapping->wobble();
    int stillFrames = 0;
    int snappingFrames = 0;
    // Frames count from 1, and each variable keeps the last frame in which its wobble was still
    // running.
    for (int frame = 1; frame <= 40; ++frame) {
        frames(1);
        if (still->wobbling()) {
            stillFrames = frame;
        }
        if (snapping->wobbling()) {
            snappingFrames = frame;
        }
    }
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(snapping->worldX, TILE);
    // The wobble advances in the base update. The snap frame leaves that update out, so this
    // wobble ends one frame later.
    EXPECT_EQ(snappingFrames, stillFrames + 1) << "the wobble missed the snap frame";
}

TEST_F(CreaturePattern, BobFollowsTheOffsetTableOverAnEightyFrameCycle) {
    // At scale 1 each offset is a third of the table's, five frames each.
    const std::vector<int> thirds = {0, 1, 1, 2, 2, 2, 1, 1, 0, -1, -1, -2, -2, -2, -1, -1};
    build(OPEN);
    auto* probe = spawnAt<game::CreatureProbe>("Probe_TypeA", 1, 1);
    ASSERT_NE(probe, nullptr);
    // Two whole cycles, so the wrap is checked too. Frame 57, for one, gives 57 / 5 = 11 and the
    // table's -2; frame 137 falls on the same entry.
    for (int frame = 0; frame < 160; ++frame) {
        frames(1);
        ASSERT_EQ(probe->drawOffsetY(), thirds[static_cast<size_t>((frame % 80) / 5)]) << frame;
    }
    // After 160 frames the step is back at the start of the table instead of running past its
    // sixteen entries.
    EXPECT_EQ(probe->bobStep, 0);
}

TEST_F(CreaturePattern, BobAtTripleScaleIsTheTableItself) {
    build(OPEN);
    Main::bitmapScaler = 3;
    auto* probe = spawnAt<game::CreatureProbe>("Probe_TypeA", 1, 1);
    ASSERT_NE(probe, nullptr);
    std::vector<int> seen;
    for (int frame = 0; frame < 80; frame += 1) {
        frames(1);
        if (frame % 5 == 0) {
            seen.push_back(probe->drawOffsetY());
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 3, 3, 6, 6, 6, 3, 3, 0, -3, -3, -6, -6, -6, -3, -3}));
}

// --- drift ---------------------------------------------------------------------------------------

template <class Base> struct Open : Base {
    using Base::Base;
    using Base::driftCandidates;
};

// One row of the drift table. For a tall jellyfish col and row name the upper of its two tiles.
// The expected directions stand in the order in which they must come, and a claim column of -1
// means that no tile is claimed.
struct DriftCase {
    const char* name;
    bool tall;
    std::vector<std::string> rows;
    int col, row;
    std::vector<std::string> expected;
    // A tile claimed before the creature is asked, or none.
    int claimCol = -1, claimRow = -1;
};

// GoogleTest prints a parameter through this operator; without it a failing case would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const DriftCase& c) {
    return out << c.name;
}

class DriftTable : public CreatureWorld, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(DriftTable, CandidatesComeInTheTablesOrderWithTheirSideTilesFree) {
    const DriftCase& c = GetParam();
    build(c.rows);
    const std::map<std::string, std::pair<int, int>> offsets = {
        {"N", {0, -1}}, {"NE", {1, -1}}, {"NW", {-1, -1}}, {"E", {1, 0}},
        {"S", {0, 1}},  {"SE", {1, 1}},  {"SW", {-1, 1}},  {"W", {-1, 0}}};
    auto def = record(c.tall ? "Jelly_Tall_Moon" : "Jelly_Small_Pink", c.col * TILE, c.row * TILE);
    game::ActorParts parts{def, at(c.col, c.row), nullptr};
    if (c.claimCol >= 0) {
        // A claimed tile has to count like rock, although the grid itself is open there.
        grid.turns->occupiedList.push_back(at(c.claimCol, c.claimRow));
    }
    std::vector<game::TileNode*> got;
    if (c.tall) {
        // Both tiles of a tall jellyfish must fit. From (2, 1) it covers rows 1 and 2, so rock on
        // (2, 3) stops the south and with it both southern diagonals, while rock on (3, 3) is in
        // the way of the southeast alone. The wrapper is there to make the method callable.
        got = std::make_shared<Open<CreatureTallJellyfish>>(parts)->driftCandidates();
    } else {
        got = std::make_shared<Open<CreatureSmallJellyfish>>(parts)->driftCandidates();
    }
    std::vector<game::TileNode*> want;
    for (const auto& d : c.expected) {
        const auto [dx, dy] = offsets.at(d);
        want.push_back(at(c.col + dx, c.row + dy));
    }
    // Comparing vectors checks the order as well as the members: N, NE, NW, E, S, SE, SW, W, with
    // the blocked ones left out.
    EXPECT_EQ(got, want);
}

// A diagonal needs its own tile and both straight tiles beside it. Rock to the east of (2, 2)
// therefore removes NE and SE along with E, while rock on the diagonal tile (3, 1) removes NE
// alone. In the corner (0, 0) just E, S and SE are left. A claim works the same way: with the tile
// to the north claimed, N, NE and NW go.
INSTANTIATE_TEST_SUITE_P(
    Jellyfish, DriftTable,
    ::testing::Values(
        DriftCase{"smallOpen", false, OPEN, 2, 1, {"N", "NE", "NW", "E", "S", "SE", "SW", "W"}},
        DriftCase{"smallRockEast",
                  false,
                  {".....", ".....", "...#.", ".....", "#####"},
                  2,
                  2,
                  {"N", "NW", "S", "SW", "W"}},
        DriftCase{"smallRockNorth",
                  false,
                  {".....", "..#..", ".....", ".....", "#####"},
                  2,
                  2,
                  {"E", "S", "SE", "SW", "W"}},
        DriftCase{"smallDiagonalRock",
                  false,
                  {".....", "...#.", ".....", ".....", "#####"},
                  2,
                  2,
                  {"N", "NW", "E", "S", "SE", "SW", "W"}},
        DriftCase{"smallOnlyWest",
                  false,
                  {"#####", "##.##", ".....", "##.##", "#####"},
                  2,
                  2,
                  {"N", "E", "S", "W"}},
        DriftCase{"smallWalledButWest",
                  false,
                  {"#####", "#####", "...##", "#####", "#####"},
                  2,
                  2,
                  {"W"}},
        DriftCase{"smallNorthClaimed", false, OPEN, 2, 2, {"E", "S", "SE", "SW", "W"}, 2, 1},
        DriftCase{"smallAtTheGridsEdge", false, OPEN, 0, 0, {"E", "S", "SE"}},
        DriftCase{"tallOpen",
                  true,
                  {".....", ".....", ".....", ".....", ".....", "#####"},
                  2,
                  1,
                  {"N", "NE", "NW", "E", "S", "SE", "SW", "W"}},
        DriftCase{"tallRockTwoBelow",
                  true,
                  {".....", ".....", ".....", "..#..", ".....", "#####"},
                  2,
                  1,
                  {"N", "NE", "NW", "E", "W"}},
        DriftCase{"tallRockBesideItsLowerTile",
                  true,
                  {".....", ".....", "...#.", ".....", ".....", "#####"},
                  2,
                  1,
                  {"N", "NW", "S", "SW", "W"}},
        DriftCase{"tallRockBelowTheSouthEast",
                  true,
                  {".....", ".....", ".....", "...#.", ".....", "#####"},
                  2,
                  1,
                  {"N", "NE", "NW", "E", "S", "SW", "W"}}),
    [](const ::testing::TestParamInfo<DriftCase>& info) { return std::string(info.param.name); });

TEST_F(CreaturePattern, AWalledInJellyfishKeepsItsPointsAndDriftsOnceATileIsFree) {
    build({"#####", "#...#", "##.##", "#####", "#####"});
    // Closing the three tiles above leaves the jellyfish on (2, 2) with no way out until one of
    // them is opened again.
    at(1, 1)->isSolid = at(3, 1)->isSolid = at(2, 1)->isSolid = true;
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 2, 2);
    ASSERT_NE(jelly, nullptr);
    const int cost = jelly->stats().moveCost;
    ASSERT_GT(cost, 0);
    // Runs two turns past the cost: points that cannot be spent are neither capped at the cost nor
    // lost.
    for (int turn = 1; turn <= cost + 2; ++turn) {
        EXPECT_EQ(jelly->queryIntention()->type, TurnManagerIntention::NONE);
        EXPECT_EQ(jelly->actionPoints, turn);
        // A creature that stays put still claims the tile it is on.
        EXPECT_EQ(jelly->queryNextMove(), std::vector<game::TileNode*>{at(2, 2)});
    }
    // With (1, 1) and (3, 1) still rock, north is the one candidate, so the target is certain
    // without scripted draws. The move spends all the points, cost + 3 by now, and not just the
    // cost.
    at(2, 1)->isSolid = false;
    auto move = jelly->queryIntention();
    EXPECT_EQ(move->type, TurnManagerIntention::MOVE);
    EXPECT_EQ(move->targetTile, at(2, 1));
    EXPECT_EQ(jelly->actionPoints, 0);
    EXPECT_EQ(jelly->queryNextMove(), std::vector<game::TileNode*>{at(2, 1)})
        << "it claims where it is going";
}

TEST_F(CreaturePattern, ATallJellyfishClaimsItsTwoTilesAndSnapsItsUpperSquare) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* jelly = spawnAt<CreatureTallJellyfish>("Jelly_Tall_Moon", 1, 1);
    ASSERT_NE(jelly, nullptr);
    EXPECT_EQ(jelly->originTile, at(1, 1));
    EXPECT_EQ(jelly->worldX, 30);
    EXPECT_EQ(jelly->worldY, 30);
    // Its origin is the upper tile; the lower one, (1, 2), has to be claimed with it, or another
    // creature could choose the tile its lower half covers.
    EXPECT_EQ(jelly->queryNextMove(), (std::vector<game::TileNode*>{at(1, 1), at(1, 2)}));
    EXPECT_EQ(jelly->type(), std::optional<std::string>("jellyfish"));
    EXPECT_EQ(jelly->direction(), game::Actor::DIR_NEUTRAL);
}

TEST_F(CreaturePattern, AFlippedPlacementOfAJellyfishIsShiftedLeftNotMirrored) {
    build(OPEN);
    auto def = record("Jelly_Small_Pink", 3 * TILE, TILE);
    def->flipHoriz = true;
    game::ActorParts parts{def, at(3, 1), nullptr};
    // Built without the spawn first, to see the shift before any snapping: 2 * TILE here, and one
    // pixel less once the spawn has centred it.
    auto built = std::make_shared<CreatureSmallJellyfish>(parts);
    EXPECT_EQ(built->worldX, 2 * TILE) << "a flipped placement gives the picture's right edge";
    EXPECT_FALSE(built->flipHoriz);
    EXPECT_GT(built->renderObject->scaleX(), 0);

    auto* spawned = spawn<CreatureSmallJellyfish>(def);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->originTile, at(2, 1)) << "snapped to the tile under its shifted centre";
    EXPECT_EQ(spawned->worldX, 2 * TILE - 1);
}

// --- stings -------------------------------------------------------------------------------------

int stings(const std::vector<std::string>& events) {
    int n = 0;
    for (const auto& e : events) {
        // Each comparison adds 0 or 1. A miss is a sting too, so the count does not depend on the
        // roll.
        n += e == game::CombatManager::PLAYER_RECEIVED_DAMAGE ||
             e == game::CombatManager::CREATURE_MISSES;
    }
    return n;
}

TEST_F(CreaturePattern, AJellyfishStingsAtMostOncePerTurnOnlyWhenArmed) {
    build(OPEN);
    grid.putDiver(1, 1);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1);
    ASSERT_NE(jelly, nullptr);
    frames(5);
    EXPECT_EQ(stings(combatEvents), 0) << "not armed before its first turn";
    for (int turn = 1; turn <= 3; ++turn) {
        // The query arms the sting for one use. Ten frames on the diver's tile follow, in which a
        // sting that stayed armed would strike again, so a total equal to the turn number shows
        // one per turn.
        jelly->queryIntention();
        frames(10);
        EXPECT_EQ(stings(combatEvents), turn);
        EXPECT_EQ(jelly->actionPoints, 0) << "a sting restarts the count";
    }
}

TEST_F(CreaturePattern, AQueryDuringAHitReactionDoesNotArmTheSting) {
    build(OPEN);
    grid.putDiver(1, 1);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1);
    ASSERT_NE(jelly, nullptr);
    jelly->toughness = 100;
    jelly->damageResponse(0, "1d2");
    ASSERT_TRUE(jelly->isHitAnim);
    EXPECT_EQ(jelly->queryIntention()->type, TurnManagerIntention::NONE);
    EXPECT_EQ(jelly->actionPoints, 1) << "the point still counts";
    EXPECT_EQ(jelly->targetNode, jelly->originTile);
    // The reaction has to keep the sting from being armed at all: the frames that follow run with
    // the diver on the same tile, where an armed jellyfish would strike.
    EXPECT_FALSE(jelly->isStingReady);
    frames(5);
    EXPECT_EQ(stings(combatEvents), 0);
}

TEST_F(CreaturePattern, NoStingsKeepsEveryJellyfishDisarmed) {
    build(OPEN);
    Main::inventory->unlockAllShips();
    ASSERT_TRUE(Main::inventory->equipShip("Research"));
    ASSERT_EQ(Main::inventory->activeShipPerk(), std::optional<std::string>("NoStings"));
    grid.putDiver(1, 1);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1);
    ASSERT_NE(jelly, nullptr);
    for (int turn = 0; turn < 3; ++turn) {
        jelly->queryIntention();
        frames(5);
    }
    EXPECT_EQ(stings(combatEvents), 0);
}

TEST_F(CreaturePattern, ARecordWithoutDiceStingsWithItsStrengthAlone) {
    build(OPEN);
    grid.putDiver(1, 1);
    auto def = record("Jelly_Small_Glow", TILE, TILE);
    def->properties->erase("damageClass");
    auto* jelly = spawn<CreatureSmallJellyfish>(def);
    ASSERT_NE(jelly, nullptr);
    // Arms the sting. It comes before the scripted draws, so that nothing the query may draw can
    // use up the 0.99 meant for the attack roll.
    jelly->queryIntention();
    // A natural 20 hits whatever the diver's defence.
    actorstest::ScriptedDraws draws({0.99, 0.0, 0.0, 0.0});
    frames(1);
    ASSERT_EQ(playerDamage.size(), 1u);
    EXPECT_EQ(playerDamage[0], jelly->stats().strength);
}

// --- the harpoon and area damage ----------------------------------------------------------------

TEST_F(CreaturePattern, AHarpoonMissIsAnsweredAtOnceWithNoReaction) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1);
    ASSERT_NE(jelly, nullptr);
    const int toughness = jelly->toughness;
    auto done = completes(*jelly);
    {
        // A natural 1 misses.
        actorstest::ScriptedDraws draws({0.0});
        jelly->attacked();
    }
    // Answered within the call itself, as no frame has run yet. The thirty frames further on show
    // that no reaction follows with a second answer.
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(jelly->isHitAnim);
    EXPECT_FALSE(jelly->wobbling());
    EXPECT_EQ(jelly->toughness, toughness);
    frames(30);
    EXPECT_EQ(*done, 1);
}

TEST_F(CreaturePattern, AHarpoonHitWobblesAndAnswersWhenTheWobbleIsOver) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1);
    ASSERT_NE(jelly, nullptr);
    jelly->toughness = 100;
    auto done = completes(*jelly);
    harpoon(*jelly);
    EXPECT_LT(jelly->toughness, 100);
    EXPECT_TRUE(jelly->isHitAnim);
    // This flag tells a harpoon's reaction from one started by area damage, which leaves it false.
    EXPECT_TRUE(jelly->isPlayerHit);
    EXPECT_TRUE(jelly->wobbling());
    EXPECT_EQ(jelly->behaviourState, Creature::BEHAVIOURSTATE_IDLE) << "never turns hostile";
    int frame = 0;
    // As long as no answer has come the reaction must still be running, so the answer and the end
    // of the reaction fall in the same frame. The limit of 60 keeps a missing answer from looping
    // forever.
    while (*done == 0 && frame < 60) {
        frames(1);
        ++frame;
        if (*done == 0) {
            EXPECT_TRUE(jelly->isHitAnim);
        }
    }
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(jelly->wobbling());
    EXPECT_FALSE(jelly->isHitAnim);
    EXPECT_FALSE(jelly->isRemove);
    frames(30);
    EXPECT_EQ(*done, 1);
}

TEST_F(CreaturePattern, ALethalHarpoonReportsTheDefeatAndThrowsThePictureOff) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1);
    ASSERT_NE(jelly, nullptr);
    // Holds the creature once the manager has dropped it; without this the checks on jelly after
    // the frames could read a freed object.
    const auto keep = grid.actors->actors().front();
    const int coins = jelly->stats().coinValue;
    const int bonusBefore = Main::playerStats->creatureBonus();
    jelly->toughness = 1;
    auto done = completes(*jelly);
    harpoon(*jelly);
    frames(30);
    EXPECT_EQ(*done, 1);
    EXPECT_TRUE(jelly->isRemove);
    EXPECT_TRUE(grid.actors->actors().empty()) << "dropped at the end of the frame";
    EXPECT_EQ(Main::playerStats->creatureBonus() - bonusBefore, coins);
    const auto& defeated = Main::playerStats->thisDive(utils::PlayerStats::CREATURES_DEFEATED);
    ASSERT_EQ(defeated.count("jellyfish"), 1u);
    EXPECT_EQ(defeated.at("jellyfish"), 1);
    ASSERT_FALSE(Main::hudMan->popOffs().empty());
    EXPECT_EQ(Main::hudMan->popOffs().back()->worldX, 30);
    EXPECT_EQ(Main::hudMan->popOffs().back()->worldY, 30);

    // Already marked: a harpoon gets its answer and nothing else.
    const int toughness = jelly->toughness;
    // The creature is on its way out, but the harpoon's turn still waits, so it must get an
    // answer; the toughness stays as it was.
    harpoon(*jelly);
    EXPECT_EQ(*done, 2);
    EXPECT_EQ(jelly->toughness, toughness);
}

TEST_F(CreaturePattern, ASecondHarpoonDuringTheReactionIsAnsweredByTheFirstReactionsEnd) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1);
    ASSERT_NE(jelly, nullptr);
    jelly->toughness = 100;
    auto done = completes(*jelly);
    harpoon(*jelly);
    frames(10);
    const int afterFirst = jelly->toughness;
    harpoon(*jelly);
    EXPECT_LT(jelly->toughness, afterFirst) << "the second shot still counts";
    EXPECT_EQ(*done, 0);
    // Set by hand to see when death is decided: not at once, but at the end of the running
    // reaction.
    jelly->toughness = 0;
    // This makes 21 frames since the first shot, with the wobble still running. One restarted by
    // the second shot at frame 10 would last beyond frame 31, so the end by frame 23 belongs to
    // the first.
    frames(11);
    EXPECT_TRUE(jelly->wobbling()) << "the wobble was not restarted";
    frames(2);
    EXPECT_EQ(*done, 1) << "one answer, from the first reaction's end";
    EXPECT_TRUE(jelly->isRemove) << "and the creature died there";
}

TEST_F(CreaturePattern, AreaDamageStartsAReactionThatNobodyWaitsOn) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1);
    ASSERT_NE(jelly, nullptr);
    jelly->toughness = 100;
    auto done = completes(*jelly);
    jelly->damageResponse(3, "1d4");
    EXPECT_GE(100 - jelly->toughness, 4);
    EXPECT_LE(100 - jelly->toughness, 7);
    EXPECT_TRUE(jelly->isHitAnim);
    EXPECT_FALSE(jelly->isPlayerHit);
    const int after = jelly->toughness;
    jelly->damageResponse(3, "1d4");
    EXPECT_LT(jelly->toughness, after) << "a second blow still hurts";
    frames(30);
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(jelly->isHitAnim);
}

// A creature whose hit shows as a loop that its attack loop keeps back.
class LoopCreature : public Creature {
public:
    // There is no art, and the reaction is HitLoop: the base leaves showing the hit to
    // startHitLoop and has to be told through hitLoopEnded that it is over.
    explicit LoopCreature(const game::ActorParts& parts)
        : Creature(parts, Art{}, SpawnRule::Centre, HitReaction::HitLoop) {}
    std::optional<std::string> type() const override { return "testfish"; }
    void endAttackLoop() {
        // The flag has to fall first: blockingLoopEnded leads to startHitLoop again for a hit kept
        // back, and that would refuse as long as isAttacking is set.
        isAttacking = false;
        blockingLoopEnded();
    }
    void endHitLoop() { hitLoopEnded(); }
    bool look() { return lookForDiver(); }
    bool isAttacking = false;
    int hitLoops = 0;

protected:
    // False means not now: isHitAnim stays set, and the loop is asked for again when the blocking
    // one ends. The counter grows just for loops that really start.
    bool startHitLoop() override {
        if (isAttacking) {
            return false;
        }
        ++hitLoops;
        return true;
    }
};

TEST_F(CreaturePattern, AHitKeptBackByAnAttackLoopStillEndsAndNoHarpoonGoesUnanswered) {
    build(OPEN);
    auto def = record("Jelly_Small_Glow", TILE, TILE);
    // Not spawned, so no frames drive it: the test ends the loops itself. It also owns the
    // creature, which therefore stays readable after isRemove is set.
    auto fish = std::make_shared<LoopCreature>(game::ActorParts{def, at(1, 1), nullptr});
    fish->toughness = 100;
    auto done = completes(*fish);
    fish->isAttacking = true;
    fish->damageResponse(1, "1d2");
    // The hit is pending though no loop shows it, the state in which a harpoon has nothing to wait
    // for.
    EXPECT_TRUE(fish->isHitAnim);
    EXPECT_EQ(fish->hitLoops, 0);
    harpoon(*fish);
    EXPECT_EQ(*done, 1) << "no reaction runs to answer it, so it is answered at once";
    EXPECT_EQ(fish->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);

    fish->endAttackLoop();
    EXPECT_EQ(fish->hitLoops, 1) << "the hit loop starts when the blocking loop ends";
    harpoon(*fish);
    EXPECT_EQ(*done, 1) << "now the running hit loop answers";
    fish->toughness = 0;
    fish->endHitLoop();
    EXPECT_EQ(*done, 2);
    EXPECT_FALSE(fish->isHitAnim);
    EXPECT_TRUE(fish->isRemove);
}

TEST_F(CreaturePattern, ACreatureThatSeesTheDiverHuntsAndOneThatDoesNotStays) {
    build(OPEN);
    auto def = record("Jelly_Small_Glow", TILE, TILE);
    auto fish = std::make_shared<LoopCreature>(game::ActorParts{def, at(1, 1), nullptr});
    grid.putDiver(4, 3);
    ASSERT_LE(fish->stats().viewRange, 2);
    EXPECT_FALSE(fish->look()) << "beyond its range";
    EXPECT_EQ(fish->behaviourState, Creature::BEHAVIOURSTATE_IDLE);
    grid.putDiver(2, 1);
    EXPECT_TRUE(fish->look());
    EXPECT_TRUE(fish->isAgro());
}

TEST_F(CreaturePattern, AnAreaStrikeBreaksItsRockThenHurtsEveryOtherActorInIt) {
    build({".....", "..#..", ".....", ".....", "#####"});
    auto* striker = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1, "striker");
    auto* struck = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 2, "struck");
    auto* far = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 4, 2, "far");
    auto* probe = spawnAt<game::CreatureProbe>("Probe_TypeA", 2, 2, "probe");
    ASSERT_TRUE(striker && struck && far && probe);
    for (auto* c : {striker, struck, far}) {
        c->toughness = 100;
    }
    // The list takes in the striker's own tile (1, 1), so what spares it is being the striker and
    // not its place. The jellyfish on (4, 2) lies outside the list.
    Creature::strikeArea(striker, {at(1, 1), at(2, 1), at(1, 2), at(2, 2)}, 2, "1d4");
    EXPECT_FALSE(at(2, 1)->isSolid) << "its rock broke";
    EXPECT_TRUE(struck->isHitAnim);
    EXPECT_LT(struck->toughness, 100);
    EXPECT_TRUE(probe->isRemove);
    EXPECT_FALSE(striker->isHitAnim) << "the striker is spared";
    EXPECT_FALSE(far->isHitAnim);
    EXPECT_EQ(far->toughness, 100);
}

// --- lantern light ------------------------------------------------------------------------------

std::shared_ptr<game::Actor> lanternSource() {
    // Strength 2 and a three-sided die, so the light does 3 to 5 points. The damage comes from the
    // source's definition, not from the creature that is lit.
    auto props =
        std::make_shared<game::TextMap>(game::TextMap{{"strength", "2"}, {"damageClass", "1d3"}});
    auto lantern = std::make_shared<game::Actor>();
    lantern->actorDef = std::make_shared<game::ActorDef>(0, 0, 0.0, "Lantern", "actor", "Art",
                                                         "Lantern", "Scenery,Updateable", 1, props,
                                                         "Background", 0, false, false);
    return lantern;
}

TEST_F(CreaturePattern, LanternLightReachesSixteenTilesFromTheTopLeftCornerAndNoFurther) {
    build(OPEN);
    auto lantern = lanternSource();
    struct Case {
        const char* name;
        int dx, dy;
        bool hurts;
    };
    // With a tile of 31 pixels the reach is 496. The diagonal of 351 by 351 measures 496.4 and
    // counts as 496, just inside; 352 by 352 measures 497.8 and counts as 497, outside.
    const std::vector<Case> cases = {
        {"exactly sixteen tiles", 16 * TILE, 0, true},
        {"one pixel more", 16 * TILE + 1, 0, false},
        {"straight down", 0, 16 * TILE, true},
        {"a diagonal cut to whole pixels", 351, 351, true},
        {"a diagonal past the reach", 352, 352, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* jelly =
            spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1, "j" + std::to_string(n++));
        ASSERT_NE(jelly, nullptr);
        jelly->toughness = 100;
        const std::string point =
            std::to_string(jelly->worldX + c.dx) + "," + std::to_string(jelly->worldY + c.dy);
        jelly->worldEvent(lantern.get(), game::Actor::WORLD_EVENT_LANTERNACTIVATED, point);
        EXPECT_EQ(jelly->isHitAnim, c.hurts);
        if (c.hurts) {
            EXPECT_GE(100 - jelly->toughness, 3) << "the lantern's own strength and dice";
            EXPECT_LE(100 - jelly->toughness, 5);
        }
        jelly->isRemove = true;
        frames(1);
    }
}

TEST_F(CreaturePattern, LanternLightFromItselfOrWithoutAPointIsIgnored) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureTallJellyfish>("Jelly_Tall_Box", 1, 1);
    ASSERT_NE(jelly, nullptr);
    jelly->toughness = 100;
    const std::string here = std::to_string(jelly->worldX) + "," + std::to_string(jelly->worldY);
    // The point lies right on the creature, so distance cannot be what spares it: the source is
    // the creature itself.
    jelly->worldEvent(jelly, game::Actor::WORLD_EVENT_LANTERNACTIVATED, here);
    EXPECT_FALSE(jelly->isHitAnim);
    // Nothing at all, one number, a wrong separator, a letter for a number, a missing second
    // number: such a point must be dropped as a whole. Read as 0, a missing part would give a
    // place well within reach.
    for (const char* bad : {"", "12", "12;4", "x,4", "4,"}) {
        jelly->worldEvent(lanternSource().get(), game::Actor::WORLD_EVENT_LANTERNACTIVATED,
                          std::string(bad));
    }
    jelly->worldEvent(lanternSource().get(), game::Actor::WORLD_EVENT_LANTERNACTIVATED);
    EXPECT_FALSE(jelly->isHitAnim);
    EXPECT_EQ(jelly->toughness, 100);
    EXPECT_TRUE(traced("Lantern light without a point: 12;4"));
    jelly->worldEvent(lanternSource().get(), "creature attacked", here);
    EXPECT_FALSE(jelly->isHitAnim);
}

TEST_F(CreaturePattern, CreaturesOfOneArtShareOneSheetAndHandItBackWhenTheyGo) {
    build(OPEN);
    // Reads how many users the cache counts for an art. The result is 0 both for an entry with
    // none left and for one that is gone.
    auto users = [this](const std::string& art) {
        for (const auto& entry : cache->entries()) {
            if (entry.assetClass == art) {
                return entry.refCount;
            }
        }
        return 0;
    };
    auto* first = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1, "first");
    auto* second = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 3, 1, "second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(users("Creature_Jelly_Small_Pink"), 2);
    EXPECT_EQ(first->sprite().spriteSheetBitmapData(), second->sprite().spriteSheetBitmapData());
    EXPECT_EQ(first->sprite().width(), TILE) << "one cell of the sheet";
    first->isRemove = true;
    // The creature is dropped in the frame after the mark, and its share of the sheet goes with
    // it.
    frames(1);
    EXPECT_EQ(users("Creature_Jelly_Small_Pink"), 1);
    second->isRemove = true;
    frames(1);
    EXPECT_EQ(users("Creature_Jelly_Small_Pink"), 0) << "the last one gave the sheet back";
}

TEST_F(CreaturePattern, EveryCellOfTheSheetIsShownWhereTheGridPutsIt) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1, "jelly");
    ASSERT_NE(jelly, nullptr);
    const auto& sheet = jelly->sprite().spriteSheetBitmapData();
    ASSERT_NE(sheet, nullptr);
    const int cell = TILE;
    // Six cells a row, two rows: the second row's cells lie one cell height down.
    for (int frame : {0, 5, 6, 11}) {
        jelly->sprite().setFrame(frame);
        // Frame 11 is column 5 of row 1, so its cell starts at 155, 31; frame 6 starts at 0, 31.
        // The four frames are the ends of both rows, where a wrong row length would show.
        const int x = (frame % 6) * cell;
        const int y = (frame / 6) * cell;
        bool same = true;
        for (int py = 0; py < cell && same; py += 3) {
            for (int px = 0; px < cell && same; px += 3) {
                same = jelly->sprite().bitmapData()->getPixel32(px, py) ==
                       sheet->getPixel32(x + px, y + py);
            }
        }
        EXPECT_TRUE(same) << "frame " << frame;
    }
}

// --- sleep ---------------------------------------------------------------------------------------

TEST_F(CreaturePattern, ACreatureBackFromSleepHasTheRecordsToughnessAndItsStartStates) {
    build(OPEN);
    auto* jelly = spawnAt<CreatureSmallJellyfish>("Jelly_Small_Glow", 1, 1, "sleeper");
    ASSERT_NE(jelly, nullptr);
    const int whole = jelly->toughness;
    // Toughness, points, sting and reaction are all moved off their start values, so the checks
    // after waking cannot pass by chance.
    jelly->toughness = 1;
    jelly->actionPoints = 7;
    jelly->isStingReady = true;
    jelly->damageResponse(0, "1d1");
    auto done = completes(*jelly);
    // With the camera twenty tiles away the creature is far out of view, and one frame is enough
    // for it to be put to sleep.
    grid.camera->x = 20 * TILE;
    frames(1);
    EXPECT_EQ(*done, 1) << "a creature falling asleep answers any waiting turn";
    EXPECT_TRUE(grid.actors->actors().empty());
    ASSERT_TRUE(at(1, 1)->actorList && !at(1, 1)->actorList->empty());
    // What is left on the tile is a definition, not the creature. The second spawn uses this one
    // instead of a new record, so it shows what sleep really hands on.
    auto copy = at(1, 1)->actorList->front();

    // The camera goes back first, or the new creature would spawn out of view and could fall
    // asleep again.
    grid.camera->x = 0;
    auto* back = spawn<CreatureSmallJellyfish>(copy);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toughness, whole);
    EXPECT_EQ(back->actionPoints, 0);
    EXPECT_FALSE(back->isHitAnim);
    EXPECT_FALSE(back->isStingReady);
    EXPECT_EQ(back->originTile, at(1, 1));
    EXPECT_FALSE(at(1, 1)->actorList && !at(1, 1)->actorList->empty())
        << "the live creature took its record out of the tiles";
}

} // namespace
