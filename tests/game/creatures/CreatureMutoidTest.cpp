// The mutoid on its real record and sheet: the slam on a diver diagonally next to it (its roll,
// its broken rock and hurt neighbours, its timing), the straight approach and its ties, what
// makes it hunt, and its one-tile tap area.
#include "game/creatures/CreatureMutoid.h"
#include "CreatureWorld.h"
#include "game/creatures/CreatureSmallJellyfish.h"
#include "game/dive/TurnManagerIntention.h"
#include "vorn/utils/AnimBitmapDual.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::CreatureMutoid;
using game::TurnManagerIntention;

class Mutoid : public CreatureWorld {
protected:
    // Its picture is 3 x 3 tiles, centred on its own tile.
    CreatureMutoid* mutoidAt(int col, int row, const std::string& instance = "mutoid") {
        // The record gives the picture's top left corner, so a mutoid on (2, 2) is placed at the
        // pixels of (1, 1).
        return spawn<CreatureMutoid>(
            record("Mutoid_Green", (col - 1) * TILE, (row - 1) * TILE, instance));
    }
    // Counts a miss and a hit alike, so the number of slams does not depend on the dice.
    int diverRolls() const {
        return static_cast<int>(
            std::count_if(combatEvents.begin(), combatEvents.end(), [](const std::string& e) {
                return e == game::CombatManager::PLAYER_MISSES ||
                       e == game::CombatManager::PLAYER_RECEIVED_DAMAGE;
            }));
    }
};

const std::vector<std::string> OPEN = {"......", "......", "......", "......", "......", "######"};

TEST_F(Mutoid, ItSlamsADiverDiagonallyNextToItBreakingTheRockOfItsNineTiles) {
    build({"######", "#....#", "#....#", "#....#", "######"});
    at(3, 1)->isSolid = true;
    at(1, 3)->isSolid = true;
    auto* mutoid = mutoidAt(2, 2);
    auto* jelly = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 2, 1, "jelly");
    ASSERT_TRUE(mutoid && jelly);
    EXPECT_EQ(mutoid->originTile, at(2, 2));
    jelly->toughness = 100;
    mutoid->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
    // Well over the attack cost, so this one query must attack. The count then falls to 0 and not
    // just by the cost.
    mutoid->actionPoints = 10;
    grid.putDiver(3, 3);
    auto intent = mutoid->queryIntention();
    ASSERT_EQ(intent->type, TurnManagerIntention::ATTACK);
    EXPECT_EQ(mutoid->actionPoints, 0);
    auto done = completes(*mutoid);
    mutoid->performIntention(intent);
    int slamAt = -1;
    int doneAt = -1;
    // Updates count from 1, and the two events are dated apart: the roll falls on the 8th update,
    // in the middle of the slam, and the answer on the 19th, so the turn stays open for 11 updates
    // after the blow.
    for (int update = 1; update <= 40 && doneAt < 0; ++update) {
        frames(1);
        if (slamAt < 0 && diverRolls() > 0) {
            slamAt = update;
        }
        if (*done > 0) {
            doneAt = update;
        }
    }
    EXPECT_EQ(slamAt, 8);
    EXPECT_EQ(doneAt, 19);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(diverRolls(), 1) << "one roll per slam";
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 3; ++r) {
            EXPECT_FALSE(at(c, r)->isSolid) << c << "," << r;
        }
    }
    // The nine tiles are columns 1 to 3 and rows 1 to 3; (0, 2) and (2, 4) touch them from
    // outside.
    EXPECT_TRUE(at(0, 2)->isSolid) << "outside its nine tiles";
    EXPECT_TRUE(at(2, 4)->isSolid);
    EXPECT_LT(jelly->toughness, 100) << "a creature in the nine tiles is hurt";
    EXPECT_EQ(mutoid->animState, CreatureMutoid::ANIMSTATE_IDLE);
}

TEST_F(Mutoid, AHuntingMutoidStepsStraightTowardsTheDiverFirstOfEquallyNearSides) {
    build(OPEN);
    struct Case {
        const char* name;
        int col, row;
        int toCol, toRow;
    };
    // All start from (2, 1). With the diver on (4, 3), the east tile (3, 1) is one column and two
    // rows from him and the south tile (2, 2) two columns and one row, an equal distance, so the
    // order of the sides decides.
    const std::vector<Case> cases = {
        {"two east, two south: east before south", 4, 3, 3, 1},
        {"two east in a line", 4, 1, 3, 1},
        {"two south in a line", 2, 3, 2, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mutoid = mutoidAt(2, 1, "m" + std::to_string(n++));
        ASSERT_NE(mutoid, nullptr);
        mutoid->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
        mutoid->actionPoints = 10;
        grid.putDiver(c.col, c.row);
        auto intent = mutoid->queryIntention();
        ASSERT_EQ(intent->type, TurnManagerIntention::MOVE);
        EXPECT_EQ(intent->targetTile, at(c.toCol, c.toRow));
        EXPECT_EQ(mutoid->actionPoints, 0);
        // Taken out before the next case, which puts its own mutoid on the same tile.
        mutoid->isRemove = true;
        frames(1);
    }
}

TEST_F(Mutoid, NextToTheDiverButShortOfItsCostItWaitsAndKeepsCounting) {
    build(OPEN);
    auto* mutoid = mutoidAt(2, 2);
    ASSERT_NE(mutoid, nullptr);
    mutoid->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
    grid.putDiver(3, 2);
    // A query adds one point: 1 and 2 fall short of the cost, and 3 reaches it. Waiting keeps the
    // points, otherwise the third query would start again from 1.
    EXPECT_EQ(mutoid->queryIntention()->type, TurnManagerIntention::NONE);
    EXPECT_EQ(mutoid->queryIntention()->type, TurnManagerIntention::NONE);
    EXPECT_EQ(mutoid->queryIntention()->type, TurnManagerIntention::ATTACK) << "attackCost 3";
}

TEST_F(Mutoid, ABlastLeavesItIdleAMissedHarpoonMakesItHunt) {
    build(OPEN);
    auto* mutoid = mutoidAt(2, 2);
    ASSERT_NE(mutoid, nullptr);
    mutoid->toughness = 100;
    auto done = completes(*mutoid);
    mutoid->damageResponse(1, "1d1");
    EXPECT_TRUE(mutoid->isHitAnim);
    EXPECT_EQ(mutoid->animState, CreatureMutoid::ANIMSTATE_HIT);
    EXPECT_EQ(mutoid->dualSprite().frame(), CreatureMutoid::ANIM_FRAME_HIT);
    EXPECT_EQ(mutoid->behaviourState, game::Creature::BEHAVIOURSTATE_IDLE);
    for (int i = 0; i < 60 && *done == 0; ++i) {
        frames(1);
    }
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(mutoid->animState, CreatureMutoid::ANIMSTATE_IDLE);
    {
        // A draw of 0.0 rolls a natural 1. The block ends the scripted draws right after the shot.
        actorstest::ScriptedDraws draws({0.0});
        mutoid->attacked();
    }
    EXPECT_EQ(*done, 2) << "a miss is answered at once";
    // The shot itself provokes it, not the damage: the blast above hurt it and left it idle.
    EXPECT_EQ(mutoid->behaviourState, game::Creature::BEHAVIOURSTATE_HUNTING);
    EXPECT_TRUE(mutoid->isAgro());
}

TEST_F(Mutoid, InItsHitReactionItDoesNotAttackAndTheHitsEndClosesTheTurn) {
    build(OPEN);
    auto* mutoid = mutoidAt(2, 2);
    ASSERT_NE(mutoid, nullptr);
    mutoid->toughness = 100;
    grid.putDiver(3, 3);
    mutoid->damageResponse(1, "1d1");
    auto done = completes(*mutoid);
    // The attack arrives while the hit reaction still runs, so it is dropped, and the end of the
    // reaction gives the turn its one answer.
    mutoid->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, mutoid));
    for (int i = 0; i < 60 && *done == 0; ++i) {
        frames(1);
    }
    EXPECT_EQ(*done, 1);
    // Thirty more frames outlast a whole slam, which rolls on its 8th update and ends on its 19th,
    // so a late blow or a second answer would show.
    frames(30);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(diverRolls(), 0) << "no slam";
}

TEST_F(Mutoid, OnlyItsOwnTileTakesTaps) {
    build(OPEN);
    auto* mutoid = mutoidAt(2, 2);
    ASSERT_NE(mutoid, nullptr);
    // The picture starts one tile further left and up, at (1, 1), but its outer eight tiles must
    // not take taps meant for what lies there.
    const platform::Rectangle tap = mutoid->tapBounds();
    EXPECT_DOUBLE_EQ(tap.x, 2 * TILE);
    EXPECT_DOUBLE_EQ(tap.y, 2 * TILE);
    EXPECT_DOUBLE_EQ(tap.width, TILE);
    EXPECT_DOUBLE_EQ(tap.height, TILE);
    EXPECT_EQ(mutoid->getAreaOccupied(), std::vector<game::TileNode*>{at(2, 2)});
    EXPECT_EQ(mutoid->direction(), game::Actor::DIR_NEUTRAL);
}

TEST_F(Mutoid, ALethalHitShowsTheDeadCellAndThrowsThePictureOff) {
    build(OPEN);
    auto* mutoid = mutoidAt(2, 2);
    ASSERT_NE(mutoid, nullptr);
    mutoid->toughness = 1;
    auto done = completes(*mutoid);
    // Strength 5 and a one-sided die make 6, more than the toughness of 1.
    mutoid->damageResponse(5, "1d1");
    for (int i = 0; i < 60 && *done == 0; ++i) {
        frames(1);
    }
    EXPECT_EQ(*done, 1);
    EXPECT_TRUE(mutoid->isRemove);
    EXPECT_EQ(mutoid->dualSprite().sheet(), 2);
    EXPECT_EQ(mutoid->dualSprite().frame(), CreatureMutoid::ANIM_FRAME_DEAD);
}

} // namespace
