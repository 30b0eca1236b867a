// The crab on its real records and sheet: the fall when its floor opens, the ledge trap, the
// hunt's attack zone, the Spikey sting, the harpoon's answers (a miss answers twice) and area
// damage that comes during the pinch.
#include "game/creatures/CreatureCrab.h"
#include "CreatureWorld.h"
#include "game/dive/TurnManagerIntention.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AnimBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::CreatureCrab;
using game::TurnManagerIntention;

// Plays the crab's turns on small text maps, with the floor changed under it where a test needs
// that. Each test spawns its crab from a real record, then asks for an intention, performs one
// made by hand, or strikes the crab, and steps frames to see the result. Answers to the turn go
// into a shared counter, which is hooked up before the action it is to count, while rolls against
// the diver are counted from the recorded combat events. The frame counts matter, because several
// checks depend on which update a step or an answer falls in.
class Crab : public CreatureWorld {
protected:
    CreatureCrab* crabAt(int col, int row, const std::string& name = "Crab_Sand",
                         const std::string& instance = "crab") {
        return spawnAt<CreatureCrab>(name, col, row, instance);
    }
    int diverAttacks() const {
        return static_cast<int>(
            std::count_if(combatEvents.begin(), combatEvents.end(), [](const std::string& e) {
                return e == game::CombatManager::PLAYER_MISSES ||
                       e == game::CombatManager::PLAYER_RECEIVED_DAMAGE;
            }));
    }
    // Frames until the count moves on, at most `limit`.
    void until(const std::shared_ptr<int>& count, int value, int limit = 120) {
        // Running into the limit is not a failure in itself, so the callers check the count
        // afterwards.
        for (int i = 0; i < limit && *count < value; ++i) {
            frames(1);
        }
    }
};

// Three open rows over two of rock: a crab on row 2 has its floor in row 3.
const std::vector<std::string> FLOOR = {".....", ".....", ".....", "#####", "#####"};

TEST_F(Crab, ItStandsOnTheFloorOfTheFirstOpenTileAboveItsFeet) {
    build(FLOOR);
    auto* crab = crabAt(1, 2);
    ASSERT_NE(crab, nullptr);
    EXPECT_EQ(crab->originTile, at(1, 2));
    // With tiles of 31 px, the last pixel row of tile row 2 is 92, and one tile up from there
    // gives 61.
    EXPECT_EQ(crab->worldY, 2 * TILE + TILE - 1 - TILE);
    // The pixel position (93, 93) is tile (3, 3), which is rock, so the crab has to go up one row
    // to stand.
    auto* lifted = spawn<CreatureCrab>(record("Crab_Sand", 3 * TILE, 3 * TILE, "lifted"));
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->originTile, at(3, 2)) << "its feet in rock: lifted to the open tile";
    EXPECT_EQ(crab->direction(), game::Actor::DIR_RIGHT);
}

TEST_F(Crab, ItsFloorDrilledAwayItCentresFallsAPixelAFrameAndLandsFacingRight) {
    build({"....", "....", "....", "....", "####"});
    // Row 2 becomes a floor by hand, so that one tile of it can be opened later and the crab has
    // two rows to fall to the rock in row 4.
    for (int c = 0; c < 4; ++c) {
        at(c, 2)->isSolid = true;
    }
    auto def = record("Crab_Sand", 2 * TILE, TILE);
    // A flipped record is placed by its right edge: x = 62 is the right edge of column 1, which is
    // where the crab has to come out.
    def->flipHoriz = true;
    auto* crab = spawn<CreatureCrab>(def);
    ASSERT_NE(crab, nullptr);
    ASSERT_EQ(crab->originTile, at(1, 1)) << "a flipped placement gives the right edge";
    EXPECT_EQ(crab->direction(), game::Actor::DIR_LEFT);
    auto done = completes(*crab);
    // Pushed off its column, so that the centring at the start of the fall has something to put
    // right.
    crab->worldX += 3;
    at(1, 2)->isSolid = false;
    frames(1);
    EXPECT_EQ(crab->behaviourState, CreatureCrab::BEHAVIOURSTATE_FALLING);
    EXPECT_EQ(*done, 1) << "the fall's start answers whatever the turn waits on";
    EXPECT_EQ(crab->worldX, TILE) << "centred on its tile";
    const int y = crab->worldY;
    frames(1);
    EXPECT_EQ(crab->worldY, y + 1);
    // A falling crab still gets its turns. It has to offer nothing and answer at once, or the turn
    // would wait for the landing.
    auto intent = crab->queryIntention();
    EXPECT_EQ(intent->type, TurnManagerIntention::NONE);
    crab->performIntention(intent);
    EXPECT_EQ(*done, 2) << "turns complete at once while falling";
    // From row 1 to row 3 is 62 px, so at a pixel a frame this covers the whole fall, with a few
    // frames to spare.
    frames(2 * TILE + 5);
    EXPECT_EQ(crab->behaviourState, game::Creature::BEHAVIOURSTATE_PATROLLING);
    EXPECT_EQ(crab->originTile, at(1, 3));
    EXPECT_EQ(crab->worldY, 3 * TILE + TILE - 1 - TILE);
    EXPECT_EQ(crab->direction(), game::Actor::DIR_RIGHT);
    EXPECT_FALSE(crab->flipHoriz);
}

// The tiles beside the ledge have no floor under them, so the crab has nowhere to walk to. It is
// trapped when asked for its turn, not when it is spawned.
TEST_F(Crab, OnAOneTileLedgeItIsTrappedThenFreedEastFirst) {
    build({".....", ".....", "..#..", "....."});
    auto* crab = crabAt(2, 1);
    ASSERT_NE(crab, nullptr);
    // Plenty of points, so that the empty turn comes from the ledge and not from a lack of them.
    crab->actionPoints = 5;
    auto intent = crab->queryIntention();
    EXPECT_EQ(intent->type, TurnManagerIntention::NONE);
    EXPECT_EQ(crab->behaviourState, CreatureCrab::BEHAVIOURSTATE_TRAPPED);
    EXPECT_EQ(crab->direction(), game::Actor::DIR_NEUTRAL);
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_IDLE);
    auto done = completes(*crab);
    // Even a move handed to it from outside must not leave the turn waiting.
    crab->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::MOVE, crab, at(3, 1)));
    EXPECT_EQ(*done, 1) << "a trapped crab completes at once";

    // Both sides get a floor in the same moment, so the way it faces shows which one it prefers.
    // It is freed by the next query and not by the change of floor.
    at(1, 2)->isSolid = true;
    at(3, 2)->isSolid = true;
    crab->queryIntention();
    EXPECT_EQ(crab->behaviourState, game::Creature::BEHAVIOURSTATE_PATROLLING);
    EXPECT_EQ(crab->direction(), game::Actor::DIR_RIGHT) << "east first";
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_STOOD);
}

// The crab stands at (1, 2) facing right, so the column ahead is column 2, on its own row and on
// the one above. A diver at (1, 1) is just as near, but gets no pinch.
TEST_F(Crab, AHuntingCrabPinchesTheColumnAheadButNotTheDiverStraightAbove) {
    build(FLOOR);
    struct Case {
        const char* name;
        int col, row;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"ahead", 2, 2, TurnManagerIntention::ATTACK},
        {"diagonally above ahead", 2, 1, TurnManagerIntention::ATTACK},
        {"straight above", 1, 1, TurnManagerIntention::NONE},
        {"behind", 0, 2, TurnManagerIntention::TURN_AROUND},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* crab = crabAt(1, 2, "Crab_Sand", "c" + std::to_string(n++));
        ASSERT_NE(crab, nullptr);
        crab->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
        // More than enough points, so that the diver's place is what decides the answer.
        crab->actionPoints = 10;
        grid.putDiver(c.col, c.row);
        EXPECT_EQ(crab->queryIntention()->type, c.expected);
        // Removed before the next case, so that one crab at a time stands on the tile.
        crab->isRemove = true;
        frames(1);
    }
}

TEST_F(Crab, ThePinchRollsAtItsStartLungesStepByStepAndAnswersAtItsEnd) {
    build(FLOOR);
    // Pixels ahead for each of the attack loop's fifteen steps; the loop starts at step 0.
    const int lunge[] = {0, 0, 0, 24, 36, 45, 45, 39, 33, 27, 21, 15, 9, 3, 0};
    struct Case {
        const char* what;
        bool flipped;
        int col;
        int diverCol;
        int ahead;
    };
    int n = 0;
    for (const Case& k :
         {Case{"facing right", false, 1, 2, 1}, Case{"facing left", true, 3, 2, -1}}) {
        SCOPED_TRACE(k.what);
        // A flipped placement gives the right edge of the picture.
        auto def = record("Crab_Sand", (k.col + (k.flipped ? 1 : 0)) * TILE, 2 * TILE,
                          "pinch" + std::to_string(n++));
        def->flipHoriz = k.flipped;
        auto* crab = spawn<CreatureCrab>(def);
        ASSERT_NE(crab, nullptr);
        ASSERT_EQ(crab->originTile, at(k.col, 2));
        ASSERT_EQ(crab->direction(), k.flipped ? game::Actor::DIR_LEFT : game::Actor::DIR_RIGHT);
        grid.putDiver(k.diverCol, 2);
        // One frame lets the manager place the picture, so that the rectangle is read at its
        // resting place before the lunge moves it.
        frames(1);
        const double restX = crab->collisionBounds().x;
        // The events of the first case are still in the list, so the second one counts from here.
        const int attacks = diverAttacks();
        auto done = completes(*crab);
        crab->performIntention(
            std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, crab));
        EXPECT_EQ(diverAttacks(), attacks + 1) << "the blow is rolled as the pinch starts";
        // Step 0 belongs to the start of the pinch, so frames 1 to 14 show steps 1 to 14 and the
        // fifteenth ends it. Facing left at step 4 the offset is -36, while the rectangle still
        // shows the -24 of step 3.
        for (int step = 1; step < 15; ++step) {
            frames(1);
            EXPECT_EQ(crab->lungeOffset(), k.ahead * lunge[step]) << "step " << step;
            // The manager places the picture before it updates the crab: the rectangle shows
            // the step before.
            EXPECT_DOUBLE_EQ(crab->collisionBounds().x, restX + k.ahead * lunge[step - 1])
                << "step " << step;
            EXPECT_EQ(*done, 0) << "step " << step;
        }
        frames(1);
        EXPECT_EQ(*done, 1) << "the update after the last step ends the pinch";
        EXPECT_EQ(crab->lungeOffset(), 0);
        EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_STOOD);
        EXPECT_EQ(diverAttacks(), attacks + 1);
        crab->isRemove = true;
        frames(1);
    }
}

// Three turns with two touches each give three rolls, not six: the first touch uses up the sting
// until the next query. The sand crab's touches add none.
TEST_F(Crab, OnlyTheSpikeyKindStingsOnceATurnAlsoUnderNoStings) {
    build(FLOOR);
    Main::inventory->unlockAllShips();
    ASSERT_TRUE(Main::inventory->equipShip("Research"));
    // Checked first, because without this perk in force the stings below would say nothing about
    // it.
    ASSERT_EQ(Main::inventory->activeShipPerk(), std::optional<std::string>("NoStings"));
    grid.putDiver(1, 2);
    auto* spikey = crabAt(1, 2, "Crab_Spikey", "spikey");
    auto* sand = crabAt(3, 2, "Crab_Sand", "sand");
    ASSERT_TRUE(spikey && sand);
    EXPECT_EQ(spikey->subType, "Spikey");
    for (int turn = 0; turn < 3; ++turn) {
        spikey->queryIntention();
        sand->queryIntention();
        spikey->collided();
        spikey->collided();
        sand->collided();
        EXPECT_EQ(spikey->actionPoints, 0) << "the sting spends its points";
    }
    EXPECT_EQ(diverAttacks(), 3);
}

TEST_F(Crab, AMissedHarpoonAnswersAtOnceAndAgainAtTheHitLoopsEndAndStartsTheHunt) {
    build(FLOOR);
    auto* crab = crabAt(1, 2);
    ASSERT_NE(crab, nullptr);
    // Kept to show that the miss takes nothing off, although the hit loop plays.
    const int toughness = crab->toughness;
    auto done = completes(*crab);
    {
        // The draw of 0.0 makes the harpoon miss. The first answer has come by the time the call
        // returns, before any frame runs.
        actorstest::ScriptedDraws draws({0.0});
        crab->attacked();
    }
    EXPECT_EQ(*done, 1);
    EXPECT_EQ(crab->behaviourState, game::Creature::BEHAVIOURSTATE_HUNTING);
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_HIT);
    EXPECT_FALSE(crab->wobbling());
    until(done, 2, 30);
    EXPECT_EQ(*done, 2);
    EXPECT_EQ(crab->toughness, toughness);
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_STOOD);
    // Well past the hit loop, to show that the two answers are not followed by a third.
    frames(20);
    EXPECT_EQ(*done, 2);
}

TEST_F(Crab, BlastsAndLanternsNeverMakeItHunt) {
    build(FLOOR);
    auto* crab = crabAt(1, 2);
    ASSERT_NE(crab, nullptr);
    crab->toughness = 100;
    auto lantern = std::make_shared<game::Actor>();
    // The event carries its position as text, "x,y". It is the crab's own place, so distance
    // cannot be why the light does no harm.
    crab->worldEvent(lantern.get(), game::Actor::WORLD_EVENT_LANTERNACTIVATED,
                     std::to_string(crab->worldX) + "," + std::to_string(crab->worldY));
    EXPECT_EQ(crab->toughness, 100) << "lantern light does it no harm";
    EXPECT_FALSE(crab->isHitAnim);
    crab->damageResponse(1, "1d1");
    EXPECT_TRUE(crab->isHitAnim);
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_HIT);
    EXPECT_EQ(crab->behaviourState, game::Creature::BEHAVIOURSTATE_PATROLLING);
}

// The hit is noted at once, but its loop waits for the pinch to finish. The pinch and the hit loop
// therefore each give an answer, one after the other.
TEST_F(Crab, AreaDamageDuringThePinchEndsInTheHitLoopAfterItAndALaterHarpoonIsAnswered) {
    build(FLOOR);
    auto* crab = crabAt(1, 2);
    ASSERT_NE(crab, nullptr);
    crab->toughness = 100;
    grid.putDiver(2, 2);
    auto done = completes(*crab);
    crab->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, crab));
    frames(3);
    crab->damageResponse(1, "1d1");
    EXPECT_TRUE(crab->isHitAnim);
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_ATTACK) << "the pinch is not cut";
    until(done, 1);
    ASSERT_EQ(*done, 1) << "the pinch answers at its end";
    EXPECT_EQ(crab->animState, CreatureCrab::ANIMSTATE_HIT) << "then the hit loop plays";
    until(done, 2, 30);
    EXPECT_EQ(*done, 2);
    EXPECT_FALSE(crab->isHitAnim);

    // A fresh counter on the same crab, so that the answers of the pinch and the blast are not
    // taken for the harpoon's.
    auto shot = completes(*crab);
    {
        actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
        crab->attacked();
    }
    until(shot, 1, 30);
    EXPECT_EQ(*shot, 1) << "a later harpoon is answered";
}

TEST_F(Crab, AHarpoonDuringAPinchThatKeepsAHitBackIsAnsweredAtOnce) {
    build(FLOOR);
    auto* crab = crabAt(1, 2);
    ASSERT_NE(crab, nullptr);
    crab->toughness = 100;
    grid.putDiver(2, 2);
    crab->performIntention(
        std::make_shared<TurnManagerIntention>(TurnManagerIntention::ATTACK, crab));
    frames(2);
    // The crab is two updates into its pinch, so this hit is held back, and the harpoon below
    // arrives while it still is.
    crab->damageResponse(1, "1d1");
    auto shot = completes(*crab);
    {
        actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
        crab->attacked();
    }
    // No frame has run since the shot: the answer has to come out of the call itself and not from
    // the end of the pinch or the hit loop.
    EXPECT_EQ(*shot, 1);
}

TEST_F(Crab, ALethalHitDiesAtTheHitLoopsEndOnTheDeadCell) {
    build(FLOOR);
    auto* crab = crabAt(1, 2);
    ASSERT_NE(crab, nullptr);
    crab->toughness = 1;
    auto done = completes(*crab);
    crab->damageResponse(5, "1d1");
    // Stops on the very frame of the answer, so the crab is flagged for removal but can still be
    // read through the raw pointer. Running further frames here would call for a shared pointer
    // held by the test.
    until(done, 1, 30);
    EXPECT_EQ(*done, 1);
    EXPECT_TRUE(crab->isRemove);
    EXPECT_EQ(crab->sprite().frame(), CreatureCrab::FRAME_DEAD);
}

} // namespace
