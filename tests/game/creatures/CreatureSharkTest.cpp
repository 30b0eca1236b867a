// The shark on its real records: its eight-tile body, noticing the diver ahead of its nose on
// either facing, the patrol, the hunt's turn and chase, the bash and its strike, the bite that
// keeps a blow's hit loop back, and a turn that survives its sleep.
#include "game/creatures/CreatureShark.h"
#include "CreatureWorld.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::Creature;
using game::CreatureShark;
using game::TurnManagerIntention;

// Eight columns of open water, five rows deep, over a rock floor. A body four tiles wide and two
// high fits with room on either side, so neither a turn nor a notice meets rock here.
const std::vector<std::string> SEA = {"........", "........", "........",
                                      "........", "........", "########"};

// Tests set the shark's state and points by hand, then either read what queryIntention chooses or
// play a chosen intention frame by frame, counting its answers through completes().
class SharkTest : public CreatureWorld {
protected:
    // A reef shark with its top-left tile at (col, row), blind unless told, facing as placed.
    CreatureShark* shark(int col, int row, bool facingRight = false, bool blind = true) {
        // The record's properties are changed before the spawn, because the shark is built from
        // them. Even with a view range of 0 it still notices the diver right by its nose, which is
        // what noticeAhead relies on.
        auto def = record("Shark_Reef", col * TILE, row * TILE, "s");
        if (blind) {
            (*def->properties)["viewRange"] = "0";
        }
        // A flipped record is placed by its right edge, so x moves by the body's four tiles to
        // keep the body over the same columns. For shark(1, 1, true) x is 5 * TILE and the origin
        // tile is still (1, 1).
        if (facingRight) {
            def->flipHoriz = true;
            def->x += 4 * TILE;
        }
        return spawn<CreatureShark>(def);
    }
    // The diver two tiles ahead of its nose and one up goes unnoticed; one tile ahead, noticed.
    void noticeAhead(bool right) {
        // Facing left the body covers columns 2 to 5, so the tile ahead is in column 1; facing
        // right it covers 1 to 4 and the tile ahead is in column 5. The diver stands in row 0, one
        // above the body's top row.
        build(SEA);
        auto* s = shark(right ? 1 : 2, 1, right);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->originTile, at(right ? 1 : 2, 1));
        EXPECT_EQ(s->direction(), right ? "right" : "left");
        EXPECT_EQ(s->getAreaOccupied().size(), 8u);
        // The far place is tried first: a notice leaves the shark hunting, and after that the
        // patrolling check could not hold.
        grid.putDiver(right ? 6 : 0, 0);
        s->queryIntention();
        EXPECT_EQ(s->behaviourState, Creature::BEHAVIOURSTATE_PATROLLING) << "two tiles off";
        grid.putDiver(right ? 5 : 1, 0);
        s->queryIntention();
        EXPECT_EQ(s->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);
    }
    // Counts the strikes that did damage. The strikes' rolls are not scripted, so tests that count
    // strikes add the misses to this number.
    int diverHits() const {
        return static_cast<int>(std::count(combatEvents.begin(), combatEvents.end(),
                                           game::CombatManager::PLAYER_RECEIVED_DAMAGE));
    }
};

void harpoon(game::Actor& target) {
    // The draws are scripted for this one blow; they go out of scope when the function returns.
    actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
    target.attacked();
}

TEST_F(SharkTest, ItNoticesTheDiverAboveTheTileAheadOfItsNoseFacingLeft) {
    noticeAhead(false);
}

TEST_F(SharkTest, ItNoticesTheDiverAboveTheTileAheadOfItsNoseFacingRight) {
    noticeAhead(true);
}

TEST_F(SharkTest, AHuntingSharkTurnsForTheDiverBehindItAndKeepsItsPointsWhenStayingIsNearest) {
    build(SEA);
    auto* s = shark(2, 1);
    ASSERT_NE(s, nullptr);
    // The hunt is set by hand, since a blind shark would not notice a diver behind it.
    s->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
    grid.putDiver(7, 1);
    // Each query adds a point before it chooses. From -1 the first reaches 0 and can do nothing;
    // the second reaches 1, and the turn spends it, back to 0.
    s->actionPoints = -1;
    EXPECT_EQ(s->queryIntention()->type, TurnManagerIntention::NONE) << "no points yet";
    EXPECT_EQ(s->queryIntention()->type, TurnManagerIntention::TURN_AROUND);
    EXPECT_EQ(s->actionPoints, 0);

    // The diver is now right under the body, so no step brings the shark nearer. It chooses a turn
    // again, but this time the point gained by the query, 0 to 1, is not spent.
    grid.putDiver(5, 4);
    EXPECT_EQ(s->queryIntention()->type, TurnManagerIntention::TURN_AROUND)
        << "its own place is the nearest";
    EXPECT_EQ(s->actionPoints, 1) << "the points are kept";
    EXPECT_EQ(s->targetNode, at(2, 1));
}

TEST_F(SharkTest, RockAheadAndTheDiverInReachMakeABashThatHurtsHimOncePerTileNextToHim) {
    // The rock fills both tiles ahead of the nose, (1, 1) and (1, 2), so neither row of the body
    // can advance.
    build({"........", ".#......", ".#......", "........", "........", "########"});
    auto* s = shark(2, 1);
    ASSERT_NE(s, nullptr);
    s->toughness = 100;
    s->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
    grid.putDiver(1, 0);
    s->actionPoints = 1;
    auto bash = s->queryIntention();
    ASSERT_EQ(bash->type, TurnManagerIntention::MINE);
    // No target tile means a bash on the spot, with no swim after it. The list holds ten entries:
    // the two tiles ahead and the eight of the body.
    EXPECT_EQ(bash->targetTile, nullptr);
    EXPECT_EQ(s->bashTilesList.size(), 10u);
    EXPECT_EQ(s->actionPoints, 0);
    auto done = completes(*s);
    s->performIntention(bash);
    // Stops at the first answer, so the checks below see the world as it is when the turn is
    // handed back; the 40 frames are just an upper limit.
    for (int frame = 0; frame < 40 && *done == 0; ++frame) {
        frames(1);
    }
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(at(1, 1)->isSolid);
    EXPECT_FALSE(at(1, 2)->isSolid);
    // Next to him: its body's top-left tile and the broken tile below him.
    EXPECT_EQ(diverHits() + static_cast<int>(std::count(combatEvents.begin(), combatEvents.end(),
                                                        game::CombatManager::PLAYER_MISSES)),
              2);
    EXPECT_FALSE(s->hasHitPlayer) << "a bash is no bite";
}

TEST_F(SharkTest, AChaseIntoRockBashesItsNewBodyOpenThenSwimsThere) {
    // From (2, 1) the step down and ahead leads to (1, 2), where the body would cover columns 1 to
    // 4 of rows 2 and 3. The rock at (3, 3) lies inside that, so it must be broken before the
    // swim.
    build({"........", "........", "........", "...#....", "........", "########"});
    auto* s = shark(2, 1);
    ASSERT_NE(s, nullptr);
    s->toughness = 100;
    s->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
    grid.putDiver(0, 4);
    auto bash = s->queryIntention();
    ASSERT_EQ(bash->type, TurnManagerIntention::MINE);
    EXPECT_EQ(bash->targetTile, at(1, 2)) << "the candidate nearest the diver";
    EXPECT_EQ(s->targetNode, at(2, 1)) << "a bash claims only its present body";
    // The two tiles ahead, (1, 1) and (1, 2), come first, then the new body from its top-left
    // tile. That puts (1, 2) in the list twice, at index 1 and index 2.
    ASSERT_EQ(s->bashTilesList.size(), 10u);
    EXPECT_EQ(s->bashTilesList[1], at(1, 2));
    EXPECT_EQ(s->bashTilesList[2], at(1, 2)) << "the ahead tile is in its new body too";
    auto done = completes(*s);
    s->performIntention(bash);
    // The swim is a passing state, so it is sampled after each frame; by the time of the answer it
    // may be over. Bash and swim together give one answer.
    bool swam = false;
    for (int frame = 0; frame < 60 && *done == 0; ++frame) {
        frames(1);
        swam = swam || s->animState == CreatureShark::STATE_SWIM;
    }
    EXPECT_EQ(*done, 1);
    EXPECT_TRUE(swam);
    EXPECT_FALSE(at(3, 3)->isSolid);
    EXPECT_EQ(s->originTile, at(1, 2));
    EXPECT_EQ(diverHits() + static_cast<int>(std::count(combatEvents.begin(), combatEvents.end(),
                                                        game::CombatManager::PLAYER_MISSES)),
              1)
        << "only the new body's lower-left tile is next to him";
}

TEST_F(SharkTest, ABlowDuringItsBiteEndsInTheHitLoopAfterItAndNoHarpoonWaits) {
    build(SEA);
    grid.putDiver(1, 1);
    auto* s = shark(2, 1);
    ASSERT_NE(s, nullptr);
    s->toughness = 100;
    auto done = completes(*s);
    // The intention is made by hand, so no query runs and no points are needed; the diver at (1,
    // 1) is right ahead of the nose.
    s->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, s, nullptr));
    s->damageResponse(1, "1d2");
    EXPECT_TRUE(s->isHitAnim);
    // The shark already counts as hit, so this harpoon is answered at once while the bite is still
    // playing. That makes the first of three answers; the bite and the hit loop give the others.
    harpoon(*s);
    EXPECT_EQ(*done, 1);
    for (int frame = 0; frame < 30 && *done < 2; ++frame) {
        frames(1);
    }
    EXPECT_EQ(*done, 2) << "the bite's end";
    EXPECT_EQ(s->animState, CreatureShark::STATE_HIT);
    frames(25);
    EXPECT_EQ(*done, 3) << "the hit loop's end";
    EXPECT_FALSE(s->isHitAnim);
    // With the loop over, a new harpoon starts a hit of its own and is answered again, so nothing
    // from the overlap is left behind.
    harpoon(*s);
    frames(25);
    EXPECT_EQ(*done, 4);
}

TEST_F(SharkTest, ATurnMirrorsItAndItComesBackFromSleepFacingTheSameWay) {
    build(SEA);
    auto* s = shark(2, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->flipHoriz);
    auto done = completes(*s);
    s->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::TURN_AROUND, s, nullptr));
    frames(30);
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(s->direction(), "right");
    EXPECT_TRUE(s->flipHoriz);
    EXPECT_EQ(s->animState, CreatureShark::STATE_IDLE);

    // Out of sight it sleeps into its tile's record, and the record brings it back as it was.
    game::TileNode* origin = s->originTile;
    // Twenty tiles is well past the eight-column grid, so one frame puts the shark to sleep. Its
    // origin tile was fetched beforehand, as the record is looked for there.
    grid.camera->x = 20 * TILE;
    frames(1);
    ASSERT_TRUE(grid.actors->actors().empty());
    ASSERT_TRUE(origin->actorList && !origin->actorList->empty());
    auto record = origin->actorList->front();
    EXPECT_TRUE(record->flipHoriz);
    grid.camera->x = 0;
    // The sleeping record is spawned as it is, without the four-tile shift that shark() makes, so
    // its own x and flip must lead back to the same origin tile.
    auto* back = spawn<CreatureShark>(record);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->direction(), "right");
    EXPECT_TRUE(back->flipHoriz);
    EXPECT_EQ(back->originTile, origin);
}

} // namespace
