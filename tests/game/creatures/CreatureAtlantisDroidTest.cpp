// The Atlantis droid on its real record and sheet: the shot's timing (beam, sound and roll in the
// attack loop's first update, beam down and the answer at its end), the beam's pieces by distance
// and its axis, the half-cost approach, what makes it hunt, and no beam left behind.
#include "game/creatures/CreatureAtlantisDroid.h"
#include "AtlantisWorld.h"
#include "game/dive/TurnManagerIntention.h"
#include "platform/display/Sprite.h"
#include "vorn/utils/AnimBitmap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using creaturestest::AtlantisWorld;
using creaturestest::TILE;
using game::CreatureAtlantisDroid;
using game::TurnManagerIntention;

// Plays single droid turns on small maps drawn as text rows, where a dot is an open tile and a
// hash is rock. A test builds the map, places the diver, spawns the droid, and then either asks it
// for its turn or hands it a ready-made attack before stepping the updates. The results are read
// from the beam and its holder, from the recorded combat events and from a shared counter of turn
// answers. That counter has to be hooked up before the action whose answers it is to count.
const std::vector<std::string> OPEN = {"..........", "..........", "..........", "..........",
                                       "##########"};
// A wall between the droid's corner and the diver's side: no line of sight.
const std::vector<std::string> WALLED = {"...#....", "...#....", "...#....", "........",
                                         "########"};

// The helpers give raw pointers that do not keep a droid alive, so a test that looks at one after
// its removal has to hold a shared pointer of its own.
class AtlantisDroid : public AtlantisWorld {
protected:
    CreatureAtlantisDroid* droidAt(int col, int row, const std::string& instance = "droid") {
        return spawnAt<CreatureAtlantisDroid>("Droid_Atlantis", col, row, instance);
    }

    // The droid's next turn with its points topped up to `points` after the count.
    std::shared_ptr<TurnManagerIntention> turnWith(CreatureAtlantisDroid& droid, int points) {
        // The turn's count adds one point before the droid decides, so it starts one short: for 2
        // points it is set to 1, rises to 2 and then chooses.
        droid.actionPoints = points - 1;
        return droid.queryIntention();
    }

    // A hit and a miss are the two outcomes of one roll, so adding them up gives the number of
    // rolls whatever the dice say.
    int playerRolls() const {
        int n = 0;
        for (const std::string& e : combatEvents) {
            n += e == game::CombatManager::PLAYER_RECEIVED_DAMAGE ||
                 e == game::CombatManager::PLAYER_MISSES;
        }
        return n;
    }
};

TEST_F(AtlantisDroid, ItShootsInTheFirstUpdateAndAnswersWhenTheAttackLoopEndsAtUpdateSeventeen) {
    build(OPEN);
    grid.putDiver(7, 1);
    auto* droid = droidAt(1, 1);
    ASSERT_NE(droid, nullptr);
    // The counter is shared with the callback, so it keeps rising while the frames run and shows
    // an answer that comes twice as well as one that is missing.
    auto done = completes(*droid);
    auto turn = turnWith(*droid, 2);
    ASSERT_EQ(turn->type, TurnManagerIntention::ATTACK) << "it sees the diver six tiles away";
    // Both points went into the shot when the turn was chosen, before it is performed.
    EXPECT_EQ(droid->actionPoints, 0);
    EXPECT_TRUE(droid->isAgro());
    droid->performIntention(turn);
    EXPECT_FALSE(droid->isBeamUp()) << "nothing before the first update";
    frames(1);
    EXPECT_TRUE(droid->isBeamUp());
    EXPECT_EQ(playerRolls(), 1) << "the roll follows the beam in the same update";
    EXPECT_EQ(playing("harpoon 3"), 1);
    // With the update before it this makes 16, the last one with the beam still up; the next one
    // ends the loop.
    frames(15);
    EXPECT_TRUE(droid->isBeamUp()) << "update 16";
    EXPECT_EQ(*done, 0);
    frames(1);
    EXPECT_FALSE(droid->isBeamUp()) << "update 17";
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(playerRolls(), 1) << "one roll per attack";
    EXPECT_EQ(droid->animState, CreatureAtlantisDroid::ANIMSTATE_IDLE);
    // More than two further attack loops' worth of updates, to show that neither a second answer
    // nor a second shot follows.
    frames(40);
    EXPECT_EQ(*done, 1);
}

// The distance is cut into whole steps of 64 px, each pair of steps being a long piece and an odd
// one left over a short piece. Seven tiles are 217 px, which holds three steps: a long piece to
// 128, a short one to 192, and the impact ending at 192. The rest, 25 px here, is left uncovered.
TEST_F(AtlantisDroid, TheBeamIsBuiltFromSixtyFourPixelStepsAlongTheAxisToTheDiver) {
    struct Case {
        const char* name;
        int diverCol, diverRow;
        int mids, shorts;
        int impactEnd; // 64 x n
    };
    // From the droid's centre at (1, 1): 31 px a tile.
    const std::vector<Case> cases = {
        {"next to it: no body, the impact ends at its centre", 2, 1, 0, 0, 0},
        {"two tiles, 62 px: still within one step", 3, 1, 0, 0, 0},
        {"three tiles, 93 px: one short piece", 4, 1, 0, 1, 64},
        {"six tiles, 186 px: one long piece", 7, 1, 1, 0, 128},
        {"seven tiles, 217 px: a long and a short piece", 8, 1, 1, 1, 192},
        {"diagonal, (155, 62): 167 px", 6, 3, 1, 0, 128},
    };
    build(OPEN);
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.putDiver(c.diverCol, c.diverRow);
        auto* droid = droidAt(1, 1, "d" + std::to_string(k++));
        ASSERT_NE(droid, nullptr);
        // The attack is made by hand, so neither the droid's points nor its line of sight decide
        // whether it fires, and the distance is what varies between the cases.
        droid->performIntention(
            std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, droid, nullptr));
        frames(1);
        const auto& holder = droid->beamHolder();
        ASSERT_TRUE(droid->isBeamUp());
        EXPECT_EQ(holder->parent(), droid->renderObject->parent()) << "on the droid's layer";
        const int count = holder->numChildren();
        ASSERT_EQ(count, 1 + c.mids + c.shorts);
        // The impact is the last child, which draws it over the body pieces. Its far edge is what
        // is measured, so at a distance under 64 px it lies wholly behind the holder's origin.
        auto impact = holder->getChildAt(count - 1);
        EXPECT_DOUBLE_EQ(impact->x() + impact->width(), c.impactEnd) << "the impact is on top";
        EXPECT_NEAR(impact->y() + impact->height() / 2, 0, 0.5) << "centred on the axis";
        for (int i = 0; i < count - 1; ++i) {
            auto piece = holder->getChildAt(i);
            // The bounds are taken in the holder's own coordinates, where the axis is the line y =
            // 0 however the holder is turned.
            const auto own = piece->getBounds(holder.get());
            EXPECT_NEAR(own.y + own.height / 2, 0, 0.5) << "piece " << i << " on the axis";
        }
        // The child order runs against the axis: child 0 is the short piece from 128 to 192, child
        // 1 the long one from 0 to 128.
        if (c.mids + c.shorts == 2) {
            // The long piece comes first along the axis, the short one after it.
            EXPECT_DOUBLE_EQ(holder->getChildAt(0)->x(), 128);
            EXPECT_NEAR(holder->getChildAt(0)->width(), 64, 1);
            EXPECT_DOUBLE_EQ(holder->getChildAt(1)->x(), 0);
            EXPECT_NEAR(holder->getChildAt(1)->width(), 128, 1);
        }
        // The axis runs from the droid's tile centre to the diver's.
        const double dx = (c.diverCol - 1) * TILE;
        const double dy = (c.diverRow - 1) * TILE;
        // A point this far along the holder's x axis has to land on the diver. For the diagonal
        // case, (167, 0) in the holder becomes about (155, 62) from its origin; subtracting the
        // origin takes the holder's own position out of the check.
        const double d = std::hypot(dx, dy);
        const platform::Point tip = holder->localToGlobal(platform::Point{d, 0});
        const platform::Point base = holder->localToGlobal(platform::Point{0, 0});
        EXPECT_NEAR(tip.x - base.x, dx, 1);
        EXPECT_NEAR(tip.y - base.y, dy, 1);
        // These bring the count to 17, the end of the attack loop, so the droid is removed between
        // shots and the next case starts without its beam.
        frames(16);
        EXPECT_FALSE(droid->isBeamUp());
        droid->isRemove = true;
        frames(1);
    }
}

// Two points cover half of a cost of 3 or 4, but not the 2.5 that is half of 5, so the last droid
// keeps its points and stays.
TEST_F(AtlantisDroid, OutOfSightItApproachesAtHalfItsMoveCostStraightAndOnlyWhenNearer) {
    struct Case {
        int moveCost;
        bool moves;
    };
    build(WALLED);
    grid.putDiver(5, 1);
    for (const Case& c : std::vector<Case>{{3, true}, {4, true}, {5, false}}) {
        SCOPED_TRACE(c.moveCost);
        // Costs are held as text in the record's properties, and this one is set before the spawn
        // so that the droid is built with it.
        auto def = record("Droid_Atlantis", TILE, TILE, "d" + std::to_string(c.moveCost));
        (*def->properties)["moveCost"] = std::to_string(c.moveCost);
        auto* droid = spawn<CreatureAtlantisDroid>(def);
        ASSERT_NE(droid, nullptr);
        // Set by hand, because the wall keeps the droid from seeing the diver and starting the
        // hunt that way.
        droid->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
        auto turn = turnWith(*droid, 2);
        if (c.moves) {
            EXPECT_EQ(turn->type, TurnManagerIntention::MOVE);
            EXPECT_EQ(turn->targetTile, at(2, 1)) << "east, the nearer straight neighbour";
            EXPECT_EQ(droid->actionPoints, 0);
        } else {
            EXPECT_EQ(turn->type, TurnManagerIntention::NONE);
            EXPECT_EQ(droid->actionPoints, 2) << "it waits for a third point";
        }
        droid->isRemove = true;
        frames(1);
    }
}

// The droid is 4 tiles from the diver. North and south of it are about 4.1 away and west is 5, so
// no open neighbour is nearer. The target stays its own tile, yet all five points are gone.
TEST_F(AtlantisDroid, ACornerWithNoNearerNeighbourStaysPutAndStillSpendsItsPoints) {
    // Rock east of it hides the diver; north, south and west lead away from him.
    build({"........", "..#.....", "........", "........", "########"});
    grid.putDiver(5, 1);
    auto* droid = droidAt(1, 1);
    ASSERT_NE(droid, nullptr);
    droid->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
    auto turn = turnWith(*droid, 5);
    EXPECT_EQ(turn->type, TurnManagerIntention::NONE);
    EXPECT_EQ(droid->actionPoints, 0);
    EXPECT_EQ(droid->targetNode, at(1, 1));
}

TEST_F(AtlantisDroid, OnlyTheDiversHarpoonMakesItHuntEvenWhenItMisses) {
    build(WALLED);
    grid.putDiver(5, 1);
    auto* blasted = droidAt(0, 0, "blasted");
    auto* missed = droidAt(1, 3, "missed");
    ASSERT_TRUE(blasted && missed);
    // Tough enough to live through the blast, so that the reaction is seen to end in idling and
    // not in death.
    blasted->toughness = 100;
    blasted->damageResponse(1, "1d2");
    EXPECT_TRUE(blasted->isHitAnim);
    EXPECT_EQ(blasted->animState, CreatureAtlantisDroid::ANIMSTATE_HIT);
    EXPECT_TRUE(blasted->sprite().frame() == CreatureAtlantisDroid::ANIM_FRAME_HIT);
    EXPECT_FALSE(blasted->isAgro());
    auto done = completes(*missed);
    {
        // A draw of 0.0 makes the harpoon miss, so what follows comes from being shot at and not
        // from any damage.
        actorstest::ScriptedDraws draws({0.0});
        missed->attacked();
    }
    EXPECT_EQ(*done, 1) << "a miss is answered at once";
    EXPECT_TRUE(missed->isAgro());
    frames(30);
    EXPECT_FALSE(blasted->isHitAnim);
    EXPECT_EQ(blasted->animState, CreatureAtlantisDroid::ANIMSTATE_IDLE);
    EXPECT_FALSE(blasted->isAgro()) << "a blast never starts the hunt";
}

// Two answers are due here, one from each animation. The hit comes after update 3 and 14 more
// reach update 17, the loop's usual end, so the hit has neither shortened nor lengthened the shot.
TEST_F(AtlantisDroid, AHitDuringTheShotLeavesTheAttackRunningAndItsAnswerComesOnce) {
    build(OPEN);
    grid.putDiver(6, 1);
    auto* droid = droidAt(1, 1);
    ASSERT_NE(droid, nullptr);
    droid->toughness = 100;
    auto done = completes(*droid);
    droid->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, droid, nullptr));
    frames(3);
    droid->damageResponse(1, "1d2");
    EXPECT_EQ(droid->sprite().loop(), CreatureAtlantisDroid::ANIM_ATTACK) << "the shot runs on";
    frames(14);
    EXPECT_EQ(*done, 1) << "the attack loop's end";
    EXPECT_FALSE(droid->isBeamUp());
    frames(20);
    EXPECT_EQ(*done, 2) << "and the hit reaction's own end";
    EXPECT_FALSE(droid->isHitAnim);
}

TEST_F(AtlantisDroid, ADroidInItsHitReactionHoldsItsFireAndTheReactionClosesTheTurn) {
    build(OPEN);
    grid.putDiver(6, 1);
    auto* droid = droidAt(1, 1);
    ASSERT_NE(droid, nullptr);
    droid->toughness = 100;
    droid->damageResponse(1, "1d2");
    // Hooked up after the hit, so the one answer counted is the one that closes the attack turn.
    auto done = completes(*droid);
    droid->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, droid, nullptr));
    frames(1);
    EXPECT_FALSE(droid->isBeamUp());
    frames(30);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(playerRolls(), 0);
}

TEST_F(AtlantisDroid, NoBeamStaysBehindWhenItIsDisposedOrDiesWithTheBeamUp) {
    build(OPEN);
    grid.putDiver(6, 1);
    auto* disposed = droidAt(1, 1, "disposed");
    auto* dying = droidAt(1, 3, "dying");
    ASSERT_TRUE(disposed && dying);
    // Held past their removal, to look at them.
    const std::vector<std::shared_ptr<platform::EventDispatcher>> held = {
        disposed->shared_from_this(), dying->shared_from_this()};
    // Both fire in the same update, so that one frame puts both beams up and the two ways of
    // ending can be compared.
    for (auto* d : {disposed, dying}) {
        d->performIntention(
            std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, d, nullptr));
    }
    frames(1);
    ASSERT_TRUE(disposed->isBeamUp() && dying->isBeamUp());
    disposed->dispose();
    EXPECT_FALSE(disposed->isBeamUp());
    EXPECT_EQ(disposed->beamHolder()->numChildren(), 0);
    disposed->isRemove = true;
    dying->toughness = 1;
    dying->damageResponse(5, "2d4");
    // Long enough for both the attack loop and the hit reaction to run out, whichever of them the
    // death has to wait for.
    frames(40);
    EXPECT_TRUE(dying->isRemove);
    EXPECT_FALSE(dying->isBeamUp());
    frames(1);
    // Compares the objects themselves, since a holder that is empty but still attached to the
    // layer would also count as left behind.
    for (int i = 0; i < game::Game::midground->numChildren(); ++i) {
        EXPECT_NE(game::Game::midground->getChildAt(i).get(), dying->beamHolder().get());
    }
}

TEST_F(AtlantisDroid, ItsDeathReportsTheDroidAndShowsTheDeadCellInThePopOff) {
    build(OPEN);
    auto* droid = droidAt(1, 1);
    ASSERT_NE(droid, nullptr);
    // Held past its removal, to look at it.
    auto held = droid->shared_from_this();
    droid->toughness = 1;
    auto done = completes(*droid);
    droid->damageResponse(5, "2d4");
    // The hit reaction has to play out first: the dead cell, the removal flag and the single
    // answer are looked for at its end.
    frames(30);
    EXPECT_TRUE(droid->isRemove);
    EXPECT_EQ(droid->sprite().frame(), CreatureAtlantisDroid::ANIM_FRAME_DEAD);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(droid->type(), std::optional<std::string>("droid"));
    EXPECT_EQ(droid->direction(), game::Actor::DIR_NEUTRAL);
}

} // namespace
