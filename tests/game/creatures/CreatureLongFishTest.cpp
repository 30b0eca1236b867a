// The long fish on its real records: its two-tile body and claims, the patrol, the hunt's cases,
// what makes it hunt, the hit loop kept back by its bite, and a kind it does not know.
#include "game/creatures/CreatureLongFish.h"
#include "CreatureWorld.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"
#include "vorn/utils/AnimBitmap.h"

#include <gtest/gtest.h>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::Creature;
using game::CreatureLongFish;
using game::TurnManagerIntention;

class LongFishTest : public CreatureWorld {
protected:
    // The position is that of the fish's tail: a fish facing east covers this tile and the one to
    // its east. The changes go into the definition before the spawn, so the fish is built from the
    // altered record.
    CreatureLongFish* fish(const std::string& name, int col, int row,
                           const game::TextMap& changes = {}) {
        auto def = record(name, col * TILE, row * TILE, "f");
        for (const auto& [key, value] : changes) {
            (*def->properties)[key] = value;
        }
        return spawn<CreatureLongFish>(def);
    }
};

// Draws of 0.5 give a middling attack roll, so the shot hits whatever the run's seed. They last
// for this one call.
void harpoon(game::Actor& target) {
    actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
    target.attacked();
}

// A query adds a point. The first brings the count to one, short of the cost of two; from the
// second on a step comes back without another wait, so a step does not empty the count, while the
// turn at the edge does.
TEST_F(LongFishTest, WithMoveCostTwoItWaitsOneTurnThenSwimsATileEachTurnToTheWall) {
    build({"......", "......", "......", "......", "######"});
    grid.putDiver(0, 3);
    auto* manta = fish("LongFish_Manta", 1, 1, {{"moveCost", "2"}});
    ASSERT_NE(manta, nullptr);
    EXPECT_EQ(manta->getAreaOccupied(), (std::vector<game::TileNode*>{at(1, 1), at(2, 1)}));
    EXPECT_EQ(manta->queryIntention()->type, TurnManagerIntention::NONE);
    std::vector<int> origins;
    for (int turn = 0; turn < 6; ++turn) {
        auto chosen = manta->queryIntention();
        if (chosen->type != TurnManagerIntention::MOVE) {
            EXPECT_EQ(chosen->type, TurnManagerIntention::TURN_AROUND);
            EXPECT_EQ(manta->actionPoints, 0);
            break;
        }
        EXPECT_EQ(manta->queryNextMove(),
                  (std::vector<game::TileNode*>{chosen->targetTile,
                                                chosen->targetTile->leaves[game::TileNode::EAST]}));
        // The test moves the fish by hand instead of performing the intention, so no frames have
        // to run. The next query starts from this tile.
        manta->originTile = chosen->targetTile;
        origins.push_back(static_cast<int>(chosen->targetTile->pos.x) / TILE);
    }
    // With its tail on column 4 the head is on column 5, the last of the six, so the next query
    // gives the turn.
    EXPECT_EQ(origins, (std::vector<int>{2, 3, 4})) << "its head stops at the grid's edge";
}

TEST_F(LongFishTest, AHarpoonMakesItHuntButABlastOrALanternDoesNot) {
    build({"......", "......", "......", "......", "######"});
    grid.putDiver(0, 3);
    auto* manta = fish("LongFish_Manta", 1, 1);
    ASSERT_NE(manta, nullptr);
    ASSERT_FALSE(manta->isAttackOnSight());
    manta->toughness = 100;
    manta->damageResponse(1, "1d2");
    EXPECT_EQ(manta->behaviourState, Creature::BEHAVIOURSTATE_PATROLLING);
    // The blast's hit loop must be over before the harpoon, or the two reactions would overlap.
    // The counter is attached after it and so leaves the blast's own answer out.
    frames(30);
    EXPECT_FALSE(manta->isHitAnim);
    auto done = completes(*manta);
    harpoon(*manta);
    EXPECT_EQ(manta->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);
    EXPECT_EQ(manta->animState, CreatureLongFish::STATE_HIT);
    frames(30);
    EXPECT_EQ(*done, 1) << "the hit loop's end answers the harpoon";
    EXPECT_EQ(manta->animState, CreatureLongFish::STATE_IDLE);
}

TEST_F(LongFishTest, TheHuntsCasesOnBothFacings) {
    build({"........", "........", "........", "........", "########"});
    auto* angler = fish("LongFish_Angler", 3, 2);
    ASSERT_NE(angler, nullptr);
    angler->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
    struct Case {
        const char* what;
        int diverCol, diverRow, points;
        std::string type;
        int targetCol;
    };
    // The fish lies on columns 3 and 4 of row 2, head to the east. A target column of -1 means
    // that the case has no tile to check. The intentions are not performed, so one fish serves all
    // three cases.
    const Case cases[] = {
        {"diver above its tail: a step ahead at no points", 3, 1, 0, TurnManagerIntention::MOVE, 4},
        {"diver just beyond its head, one up", 5, 1, 2, TurnManagerIntention::ATTACK, -1},
        {"diver just beyond its tail", 2, 3, 1, TurnManagerIntention::TURN_AROUND, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.putDiver(c.diverCol, c.diverRow);
        // The query adds one point before it decides, so the test sets one less: 1 becomes the 2
        // of the attack case, and -1 becomes the 0 of the step.
        angler->actionPoints = c.points - 1;
        auto chosen = angler->queryIntention();
        EXPECT_EQ(chosen->type, c.type);
        if (c.targetCol >= 0) {
            ASSERT_NE(chosen->targetTile, nullptr);
            EXPECT_EQ(chosen->targetTile, at(c.targetCol, 2));
        }
    }
}

TEST_F(LongFishTest, ABlowDuringItsBiteEndsInTheHitLoopAfterItAndNoHarpoonWaits) {
    build({"......", "......", "......", "......", "######"});
    grid.putDiver(3, 2);
    auto* angler = fish("LongFish_Angler", 0, 2);
    ASSERT_NE(angler, nullptr);
    angler->toughness = 100;
    auto done = completes(*angler);
    angler->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, angler, nullptr));
    ASSERT_EQ(angler->animState, CreatureLongFish::STATE_ATTACK);
    angler->damageResponse(1, "1d2"); // the lantern lit mid-turn
    EXPECT_TRUE(angler->isHitAnim);
    EXPECT_EQ(angler->animState, CreatureLongFish::STATE_ATTACK) << "the bite runs to its end";
    harpoon(*angler);
    EXPECT_EQ(*done, 1) << "nothing would answer this shot later, so it is answered at once";
    // The bite's end does two things: it answers the turn that asked for the attack, and it starts
    // the hit loop that was kept back. The loop here stops at that answer, so the state is read
    // just as the hit loop begins.
    for (int frame = 0; frame < 20 && *done < 2; ++frame) {
        frames(1);
    }
    EXPECT_EQ(*done, 2) << "the bite's end";
    EXPECT_EQ(angler->animState, CreatureLongFish::STATE_HIT);
    frames(12);
    EXPECT_EQ(*done, 3) << "the hit loop's end";
    EXPECT_FALSE(angler->isHitAnim);
    harpoon(*angler);
    frames(12);
    EXPECT_EQ(*done, 4) << "a later harpoon is answered";
}

TEST_F(LongFishTest, AnUnknownKindSwimsAsAnAnglerfishWithNoCategory) {
    build({"......", "......", "......", "......", "######"});
    auto* odd = fish("LongFish_Angler", 1, 1, {{"subType", "Oarfish"}});
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->type(), std::nullopt);
    EXPECT_TRUE(traced("Oarfish"));
    EXPECT_EQ(CreatureLongFish::loopsOf("Oarfish"), CreatureLongFish::loopsOf("Anglerfish"));
    // Without this line the equality above could hold merely because all kinds shared one table.
    EXPECT_NE(CreatureLongFish::loopsOf("MantaRay"), CreatureLongFish::loopsOf("Anglerfish"));
    EXPECT_EQ(CreatureLongFish::loopsOf("MantaRay")[0].size(), 36u);
}

} // namespace
