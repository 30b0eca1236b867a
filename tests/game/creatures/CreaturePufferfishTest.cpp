// The pufferfish on its real records and sheet: the patrol, the puff with its blast over the 3 x 3
// block (rock, other actors, the diver without a roll), chains, kill counts, the countdown, the
// tougher perk, the layer order and the tap area.
#include "game/creatures/CreaturePufferfish.h"
#include "CreatureWorld.h"
#include "game/actors/Chest.h"
#include "game/actors/LootAndSceneryMakers.h"
#include "game/creatures/CreatureSmallJellyfish.h"
#include "game/dive/TurnManagerIntention.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmapDual.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::CreaturePufferfish;
using game::TurnManagerIntention;

class Pufferfish : public CreatureWorld {
protected:
    // The fish's canvas is 3 x 3 tiles: its placement is the canvas corner, one tile up and left.
    CreaturePufferfish* fishAt(int col, int row, const std::string& name = "Puffer_Spotted",
                               const std::string& instance = "puffer") {
        // For example, fishAt(2, 2) puts the canvas corner at (TILE, TILE). The canvas then covers
        // columns and rows 1 to 3, and the fish's own tile is the middle one, (2, 2).
        return spawn<CreaturePufferfish>(
            record(name, (col - 1) * TILE, (row - 1) * TILE, instance));
    }
    // combatEvents gathers over the whole test, so this is a running total and not a count for one
    // turn.
    int attackRolls() const {
        return static_cast<int>(
            std::count_if(combatEvents.begin(), combatEvents.end(), [](const std::string& e) {
                return e == game::CombatManager::PLAYER_MISSES;
            }));
    }
};

TEST_F(Pufferfish, ADiverEndingATurnDiagonallyNextToItSetsOffThePuffOverTheBlock) {
    build({"#####", "#...#", "#.#.#", "#...#", "#####"});
    // Rock stands in the middle of the block: the fish swims beside it.
    at(2, 2)->isSolid = false;
    // The only rock inside the block of columns and rows 1 to 3, so it is the tile that shows the
    // blast clearing rock. The other eight are open before the puff.
    at(3, 1)->isSolid = true;
    auto* fish = fishAt(2, 2);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->originTile, at(2, 2));
    // While small, the fish holds just its own tile, although its canvas spans nine.
    EXPECT_EQ(fish->getAreaOccupied(), std::vector<game::TileNode*>{at(2, 2)});
    grid.putDiver(1, 3);
    // The diver's position is checked here, at the turn's end. He stands at (1, 3), one column and
    // one row from the fish, so a diagonal neighbour is close enough.
    fish->postTurnUpdate();
    EXPECT_TRUE(fish->isPuffed);
    EXPECT_EQ(fish->behaviourState, CreaturePufferfish::BEHAVIOURSTATE_PUFF);
    EXPECT_EQ(fish->puffRemaining, CreaturePufferfish::PUFF_DURATION);
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 3; ++r) {
            EXPECT_FALSE(at(c, r)->isSolid) << c << "," << r;
        }
    }
    // Column 0 and column 4 border the block, so these two tiles show that the clearing stops at
    // its edge.
    EXPECT_TRUE(at(0, 0)->isSolid) << "outside the block";
    EXPECT_TRUE(at(4, 2)->isSolid);
    ASSERT_EQ(playerDamage.size(), 1u) << "the diver is hurt once";
    EXPECT_EQ(attackRolls(), 0) << "and with no attack roll";
    EXPECT_EQ(fish->getAreaOccupied().size(), 9u) << "puffed, it holds the whole block";

    fish->postTurnUpdate();
    EXPECT_EQ(playerDamage.size(), 1u) << "a puffed fish does not puff again";
}

TEST_F(Pufferfish, ADiverTwoTilesAwayLeavesItSmall) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(1, 1);
    ASSERT_NE(fish, nullptr);
    // Two columns from the fish, one more than the reach of the block around (1, 1).
    grid.putDiver(3, 1);
    fish->postTurnUpdate();
    EXPECT_FALSE(fish->isPuffed);
    EXPECT_TRUE(playerDamage.empty());
}

// Each fish lies in the other's block, and the diver at (1, 2) lies in both. Only the first gets a
// turn update. Its blast hurts the diver and the second fish, which puffs and hurts the diver
// again and the first fish. That one is already puffed, so the chain ends there.
TEST_F(Pufferfish, TwoSideBySideBlastExactlyTwiceAndTheFirstIsHurtOnce) {
    build({"......", "......", "......", "......", "######"});
    auto* first = fishAt(1, 1, "Puffer_Spotted", "first");
    auto* second = fishAt(2, 1, "Puffer_Spotted", "second");
    ASSERT_TRUE(first && second);
    // High enough that neither fish dies from a blast, so both can be examined afterwards.
    first->toughness = second->toughness = 100;
    grid.putDiver(1, 2);
    first->postTurnUpdate();
    EXPECT_TRUE(first->isPuffed);
    EXPECT_TRUE(second->isPuffed) << "hurt by the first blast, it puffs at once";
    EXPECT_EQ(playerDamage.size(), 2u) << "two blasts reach the diver, no third";
    EXPECT_LT(first->toughness, 100) << "the second blast hurts the first";
    // One hit costs 2 plus 1 to 6, so the first fish should end with 92 to 97.
    EXPECT_GE(first->toughness, 100 - 8) << "once: the record's 2 and one roll of its 1d6";
    EXPECT_TRUE(first->isHitAnim);
    EXPECT_EQ(second->puffRemaining, CreaturePufferfish::PUFF_DURATION);
}

TEST_F(Pufferfish, ItsBlastCountsTheKillsItMadeOnceAndSparesItself) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(2, 2);
    auto* a = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 1, 1, "a");
    auto* b = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 3, 3, "b");
    auto* tough = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 2, 1, "tough");
    auto* dead = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 3, 1, "dead");
    auto* far = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 4, 4, "far");
    ASSERT_TRUE(fish && a && b && tough && dead && far);
    // Any hit brings these two to 0, while the tough one at 100 survives and the dead one is at 0
    // before the blast. Only a fall to 0 caused by this blast may count.
    a->toughness = b->toughness = 1;
    tough->toughness = 100;
    dead->toughness = 0;
    // Just as weak as the two victims, but at (4, 4) it is outside columns and rows 1 to 3.
    far->toughness = 1;
    fish->toughness = 50;
    const auto before = Main::playerStats->thisDive(utils::PlayerStats::PUFFER_KILLS);
    // A 1d1 can only roll 1, so the fish loses exactly 2 and 50 becomes 48. Any harm from its own
    // blast would show as a lower number.
    fish->damageResponse(1, "1d1");
    EXPECT_TRUE(fish->isPuffed) << "hurt while small, it puffs";
    EXPECT_EQ(fish->toughness, 48) << "1 and 1d1 from the call, nothing from its own blast";
    EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::PUFFER_KILLS), before + 2)
        << "the two it brought to 0; not the one already at 0, not the one out of reach";
    EXPECT_EQ(far->toughness, 1);
}

TEST_F(Pufferfish, AChestItsBlastBashesOpenIsNoKill) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(2, 2);
    // The makers are installed before the chest is spawned, since the spawn below has to yield a
    // real Chest.
    game::installLootAndSceneryMakers();
    const game::DataRecord* source = Main::actorData->getParamsByName("PirateChest");
    ASSERT_NE(source, nullptr);
    auto def = std::make_shared<game::ActorDef>(
        // Anchored on its floor's seam, it stands in row 3, inside the puff's block.
        2 * TILE, 2 * TILE, 0.0, source->text("name"), "actor", source->text("asset"),
        source->text("behaviour"), source->text("type"), source->integer("toughness"),
        source->properties, game::ActorDef::LAYER_MIDGROUND, 0, false, false);
    def->instanceName = "chest";
    // The cast gives null if the record produced another kind of actor, and the assertion below
    // then stops the test before the chest is used.
    auto* chest = dynamic_cast<game::Chest*>(keep(grid.actors->spawnAutoActor(def)));
    ASSERT_TRUE(fish && chest);
    // Weak enough for a single blast to bash it open. It is a victim like the jellyfish above in
    // all but the count.
    chest->toughness = 1;
    const auto before = Main::playerStats->thisDive(utils::PlayerStats::PUFFER_KILLS);
    fish->damageResponse(1, "1d1");
    ASSERT_TRUE(fish->isPuffed);
    EXPECT_TRUE(chest->isOpen) << "the blast bashed it open";
    EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::PUFFER_KILLS), before);
}

TEST_F(Pufferfish, AHarpoonHitPuffsItAndTheAnswerComesAtTheWobblesEndAMissDoesNot) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(2, 2);
    ASSERT_NE(fish, nullptr);
    fish->toughness = 100;
    // One counter serves both attacks: the miss takes it to 1 and the hit to 2.
    auto done = completes(*fish);
    {
        // A draw of 0.0 makes the attack miss. The braces end this script before the next one is
        // installed.
        actorstest::ScriptedDraws draws({0.0});
        fish->attacked();
    }
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(fish->isPuffed) << "a miss leaves it small";
    {
        actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
        fish->attacked();
    }
    EXPECT_TRUE(fish->isPuffed);
    // Still 1 directly after the hit. A miss answers inside attacked(), but a hit answers only
    // some frames later, when the wobble is over.
    EXPECT_EQ(*done, 1);
    for (int i = 0; i < 60 && *done == 1; ++i) {
        frames(1);
    }
    EXPECT_EQ(*done, 2);
    EXPECT_FALSE(fish->isHitAnim);
}

// Each round of the loop follows the order of a real turn: choose, claim, perform, then the update
// at the turn's end. The diver stays next to the fish throughout, so a blast is missing only
// because the fish is already puffed.
TEST_F(Pufferfish, ThePuffLastsThreeTurnsThenItDeflatesAndPuffsAgainWithTheDiverStillThere) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(2, 2);
    ASSERT_NE(fish, nullptr);
    fish->toughness = 100;
    grid.putDiver(3, 2);
    fish->postTurnUpdate();
    ASSERT_TRUE(fish->isPuffed);
    frames(40);
    for (int turn = 1; turn <= 3; ++turn) {
        auto intent = fish->queryIntention();
        EXPECT_EQ(intent->type, TurnManagerIntention::NONE);
        EXPECT_EQ(fish->queryNextMove().size(), 9u) << "turn " << turn << " claims the block";
        EXPECT_TRUE(fish->isPuffed);
        auto done = completes(*fish);
        // Even an intention to do nothing must be answered, and here the answer comes within the
        // call, without a frame.
        fish->performIntention(intent);
        EXPECT_EQ(*done, 1);
        fish->postTurnUpdate();
    }
    EXPECT_EQ(playerDamage.size(), 1u);
    // Deflating is part of choosing, so the claim shrinks from nine tiles to one in the same turn.
    // The update that follows finds a small fish beside the diver and sets off the second blast.
    fish->queryIntention();
    EXPECT_FALSE(fish->isPuffed) << "the fourth turn deflates it";
    EXPECT_EQ(fish->behaviourState, game::Creature::BEHAVIOURSTATE_PATROLLING);
    EXPECT_EQ(fish->queryNextMove().size(), 1u);
    fish->postTurnUpdate();
    EXPECT_TRUE(fish->isPuffed);
    EXPECT_EQ(playerDamage.size(), 2u) << "a new blast";
}

TEST_F(Pufferfish, ItPatrolsEastTurnsAtTheWallAndWaitsWhenBoxedIn) {
    // A corridor of three tiles, columns 1 to 3. The fish starts in the middle and has one step to
    // go before the east wall.
    build({"#####", "#...#", "#####"});
    auto* fish = fishAt(2, 1);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->direction(), game::Actor::DIR_RIGHT);
    auto intent = fish->queryIntention();
    ASSERT_EQ(intent->type, TurnManagerIntention::MOVE) << "moveCost 1: under way at once";
    EXPECT_EQ(intent->targetTile, at(3, 1));
    auto done = completes(*fish);
    fish->performIntention(intent);
    for (int i = 0; i < 80 && *done == 0; ++i) {
        frames(1);
    }
    EXPECT_EQ(fish->originTile, at(3, 1));
    frames(10);
    // At (3, 1) the next tile east is rock, so the fish turns instead of moving, and the turn uses
    // up its action points.
    intent = fish->queryIntention();
    EXPECT_EQ(intent->type, TurnManagerIntention::TURN_AROUND);
    EXPECT_EQ(fish->actionPoints, 0);
    fish->performIntention(intent);
    // Read after performIntention, so an answer given inside that call would not count. The turn
    // has to take some frames before it answers.
    const int before = *done;
    for (int i = 0; i < 40 && *done == before; ++i) {
        frames(1);
    }
    EXPECT_EQ(*done, before + 1) << "the turn's end answers";
    EXPECT_EQ(fish->direction(), game::Actor::DIR_LEFT);
    EXPECT_TRUE(fish->flipHoriz);

    // The fish now stands at (3, 1) facing left. Rock at (2, 1) and the wall at (4, 1) leave it
    // neither a step nor a useful turn.
    at(2, 1)->isSolid = true;
    intent = fish->queryIntention();
    EXPECT_EQ(intent->type, TurnManagerIntention::NONE) << "both sides blocked";
    EXPECT_EQ(fish->actionPoints, 0);
}

TEST_F(Pufferfish, TougherPuffersMakesItTenTimesTheRecordsToughnessAlsoAfterSleep) {
    build({".....", ".....", ".....", ".....", "#####"});
    // The ship has to be owned before it can be equipped, and the perk has to be active before the
    // spawn, which is when the toughness is raised.
    Main::inventory->unlockAllShips();
    ASSERT_TRUE(Main::inventory->equipShip("Junk"));
    ASSERT_EQ(Main::inventory->activeShipPerk(), std::optional<std::string>("TougherPuffers"));
    auto def = record("Puffer_Spotted", TILE, TILE);
    auto* fish = spawn<CreaturePufferfish>(def);
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->toughness, def->toughness * 10);
    // Removing the fish and spawning it again from the same definition plays its sleep and waking.
    // The bonus must stay out of the definition: a record of 5, say, has to give 50 both times and
    // not 500 on the second.
    fish->isRemove = true;
    frames(1);
    auto* again = spawn<CreaturePufferfish>(def);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->toughness, def->toughness * 10) << "never compounds";
}

TEST_F(Pufferfish, PuffingSendsItBehindItsLayerAndWidensItsTapArea) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(2, 2);
    // Newcomers of the layer go to its back.
    auto* jelly = spawnAt<game::CreatureSmallJellyfish>("Jelly_Small_Pink", 4, 4, "behind");
    ASSERT_TRUE(fish && jelly);
    auto* layer = fish->renderObject->parent();
    ASSERT_NE(layer, nullptr);
    // The jellyfish added behind it lifts the fish off index 0. Alone in the layer it would be
    // there already, and the check after the puff would prove nothing.
    EXPECT_GT(layer->getChildIndex(fish->renderObject.get()), 0);
    const platform::Rectangle small = fish->tapBounds();
    EXPECT_DOUBLE_EQ(small.x, 2 * TILE);
    EXPECT_DOUBLE_EQ(small.y, 2 * TILE);
    EXPECT_DOUBLE_EQ(small.width, TILE);
    EXPECT_DOUBLE_EQ(small.height, TILE);
    fish->toughness = 100;
    fish->damageResponse(1, "1d1");
    // The layer changes within the damage call. The tap area is read only after a few frames have
    // run.
    EXPECT_EQ(layer->getChildIndex(fish->renderObject.get()), 0);
    frames(3);
    const platform::Rectangle puffed = fish->tapBounds();
    EXPECT_NEAR(puffed.width, 3 * TILE, 13) << "the 3 x 3 canvas (wobble and bob aside)";
    EXPECT_NEAR(puffed.height, 3 * TILE, 13);
}

TEST_F(Pufferfish, ALethalHitEndsOnThePuffedDeadCell) {
    build({".....", ".....", ".....", ".....", "#####"});
    auto* fish = fishAt(2, 2);
    ASSERT_NE(fish, nullptr);
    fish->toughness = 1;
    auto done = completes(*fish);
    // The hit takes 6 from a toughness of 1, so it kills a fish that was still small. It is
    // nevertheless expected to end on the puffed sheet, with the answer coming only after some
    // frames.
    fish->damageResponse(5, "1d1");
    for (int i = 0; i < 60 && *done == 0; ++i) {
        frames(1);
    }
    EXPECT_EQ(*done, 1);
    EXPECT_TRUE(fish->isRemove);
    // Both parts matter: sheet 1 is the puffed one, and the frame picks the dead cell on it.
    EXPECT_EQ(fish->dualSprite().sheet(), 1);
    EXPECT_EQ(fish->dualSprite().frame(), CreaturePufferfish::FRAME_DEAD);
}

} // namespace
