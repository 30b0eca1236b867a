// The tang on its real records: patrol and its points, the hunt's cases, fleeing, making way for
// the diver, the shoal call, the two perks and the exploding tang's blast.
#include "game/creatures/CreatureTang.h"
#include "CreatureWorld.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"

#include <gtest/gtest.h>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::Creature;
using game::CreatureTang;
using game::TurnManagerIntention;

// The tests spawn tangs from altered records, set state and points by hand and query them, or
// harpoon them and run frames. An unflipped tang faces right, unlike the shark.
class TangTest : public CreatureWorld {
protected:
    // A tang of the record, with its properties changed as given.
    CreatureTang* tang(const std::string& name, int col, int row, const std::string& instance,
                       const game::TextMap& changes = {}, bool facingLeft = false) {
        auto def = record(name, col * TILE, row * TILE, instance);
        // Changes go into the placed copy's properties before the spawn, since the fish is built
        // from them.
        for (const auto& [key, value] : changes) {
            (*def->properties)[key] = value;
        }
        // A flipped picture is placed by its right edge, so x moves one tile to keep the fish on
        // its column.
        if (facingLeft) {
            def->flipHoriz = true;
            def->x += TILE;
        }
        return spawn<CreatureTang>(def);
    }
    void useShip(const std::string& ship, const std::string& perk) {
        // The order matters: a ship is unlocked, then bought, then equipped. The last check makes
        // sure the ship brings the perk the test is about; a failed ASSERT ends this helper but
        // not the test that called it.
        Main::inventory->unlockShip(ship);
        Main::inventory->buyShip(ship, true);
        ASSERT_TRUE(Main::inventory->equipShip(ship));
        ASSERT_EQ(Main::inventory->activeShipPerk(), std::optional<std::string>(perk));
    }
};

// The diver's harpoon with a middling roll: never the natural 1 that misses.
void harpoon(game::Actor& target) {
    actorstest::ScriptedDraws draws({0.5, 0.5, 0.5, 0.5});
    target.attacked();
}

TEST_F(TangTest, APatrolWaitsForItsPointsThenSwimsEachTurnAndTurnsAtTheWall) {
    // With a move cost of 2 the first query raises the points from 0 to 1 and waits; the second
    // reaches 2 and moves. The rock at (4, 1) is there for the turn below.
    build({"......", "....#.", "......", "......", "######"});
    grid.putDiver(0, 3);
    auto* fish = tang("Tang_Blue", 1, 1, "t", {{"moveCost", "2"}});
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->direction(), "right");
    EXPECT_EQ(fish->queryIntention()->type, TurnManagerIntention::NONE);
    auto move = fish->queryIntention();
    ASSERT_EQ(move->type, TurnManagerIntention::MOVE);
    EXPECT_EQ(move->targetTile, at(2, 1));
    EXPECT_EQ(fish->actionPoints, 2) << "a move keeps the points";
    // The move was chosen but not played, so the fish is put further along its row by hand. From
    // (3, 1) the tile ahead is the rock, and the turn, unlike the move, spends the points.
    fish->originTile = at(3, 1);
    auto turn = fish->queryIntention();
    EXPECT_EQ(turn->type, TurnManagerIntention::TURN_AROUND) << "rock ahead, water behind";
    EXPECT_EQ(fish->actionPoints, 0);
    EXPECT_EQ(fish->targetNode, at(3, 1));
}

TEST_F(TangTest, TheHuntsCasesGoInOrder) {
    // A target column of -1 means that the intention's target tile is not checked.
    struct Case {
        const char* what;
        int diverCol, diverRow;
        int points;
        std::string type;
        int targetCol, targetRow;
    };
    const Case cases[] = {
        {"diver below: beside him on its facing side, whatever its points", 2, 3, 0,
         TurnManagerIntention::MOVE, 3, 3},
        {"diver ahead-up, enough points: a bite", 3, 1, 2, TurnManagerIntention::ATTACK, -1, -1},
        {"diver ahead, too few points", 3, 2, 1, TurnManagerIntention::NONE, -1, -1},
        {"diver in the column behind: a turn", 1, 3, 1, TurnManagerIntention::TURN_AROUND, -1, -1},
        {"far to the lower right: chase to the tile ahead-down", 5, 3, 1,
         TurnManagerIntention::MOVE, 3, 3},
    };
    // One fish at (2, 2), facing right, serves every case. The intentions are not performed, so it
    // stays where it is and each case differs by the diver's place and the points.
    build({"......", "......", "......", "......", "######"});
    auto* fish = tang("Tang_Blue", 2, 2, "t");
    ASSERT_NE(fish, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.putDiver(c.diverCol, c.diverRow);
        // State and points are set again each time because a query can change both. It also adds a
        // point, so starting one lower gives the case's number at the moment of choice: 2 in the
        // table starts as 1.
        fish->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
        fish->actionPoints = c.points - 1;
        auto chosen = fish->queryIntention();
        EXPECT_EQ(chosen->type, c.type);
        if (c.targetCol >= 0) {
            EXPECT_EQ(chosen->targetTile, at(c.targetCol, c.targetRow));
        }
    }
}

TEST_F(TangTest, AChaseIntoRockGivesUpAndFleeingRunsFromTheDiver) {
    // The rock at (3, 2) is the tile right ahead, between the fish and the diver in the same row,
    // so the chase has nowhere to go and the hunt falls back to patrol.
    build({"......", "......", "...#..", "......", "######"});
    grid.putDiver(5, 2);
    auto* fish = tang("Tang_Blue", 2, 2, "t");
    ASSERT_NE(fish, nullptr);
    fish->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
    EXPECT_EQ(fish->queryIntention()->type, TurnManagerIntention::NONE);
    EXPECT_EQ(fish->behaviourState, Creature::BEHAVIOURSTATE_PATROLLING);

    // The diver is on the right and the fish faces right, so running away means going left, and
    // that costs a turn first.
    fish->behaviourState = CreatureTang::BEHAVIOURSTATE_FLEEING;
    auto away = fish->queryIntention();
    EXPECT_EQ(away->type, TurnManagerIntention::TURN_AROUND)
        << "the furthest tile lies behind it, so it turns first";
    EXPECT_FALSE(fish->isAgro());
}

TEST_F(TangTest, ItMakesWayForTheDiversStepEvenWhenItMeantToBite) {
    build({"......", "......", "......", "......", "######"});
    grid.putDiver(3, 2);
    auto* fish = tang("Tang_Blue", 2, 2, "t");
    ASSERT_NE(fish, nullptr);
    fish->behaviourState = Creature::BEHAVIOURSTATE_HUNTING;
    // Enough points for a bite, with the diver right ahead. Making way must come before that
    // choice for the move below to be chosen.
    fish->actionPoints = 5;
    // The list holds the tiles claimed for the coming step. The fish's own tile (2, 2) is among
    // them, so it has to leave, and it swaps places with the diver by going to (3, 2).
    grid.turns->occupiedList.push_back(at(3, 2));
    grid.turns->occupiedList.push_back(at(2, 2));
    auto chosen = fish->queryIntention();
    ASSERT_EQ(chosen->type, TurnManagerIntention::MOVE);
    EXPECT_EQ(chosen->targetTile, at(3, 2)) << "ahead, although someone claimed it";
    EXPECT_EQ(fish->queryNextMove(), std::vector<game::TileNode*>{at(2, 2)}) << "its claim stays";
}

TEST_F(TangTest, AHarpoonCallsItsShoalByEachOnesOwnBehaviour) {
    // Five fish in one small grid: four of the same record that differ in their shoal behaviour,
    // and one of another record as a control.
    build({"......", "......", "......", "......", "######"});
    grid.putDiver(0, 3);
    auto* struck = tang("Tang_Banner", 1, 1, "struck");
    auto* hunter = tang("Tang_Banner", 2, 1, "hunter");
    auto* fleer = tang("Tang_Banner", 3, 1, "fleer", {{"shoalBehaviour", "Flee"}});
    auto* calm = tang("Tang_Banner", 4, 1, "calm", {{"shoalBehaviour", "None"}});
    auto* other = tang("Tang_Angler", 1, 2, "other");
    ASSERT_TRUE(struck && hunter && fleer && calm && other);
    ASSERT_EQ(struck->shoalBehaviour(), "Hunt");
    // High enough to live through the harpoon, so that what follows is a survivor's reaction.
    struck->toughness = 100;
    harpoon(*struck);
    EXPECT_EQ(struck->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);
    EXPECT_EQ(hunter->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);
    EXPECT_EQ(fleer->behaviourState, CreatureTang::BEHAVIOURSTATE_FLEEING);
    EXPECT_EQ(calm->behaviourState, Creature::BEHAVIOURSTATE_PATROLLING);
    EXPECT_EQ(other->behaviourState, Creature::BEHAVIOURSTATE_PATROLLING) << "another shoal";

    // The one with "None" ignored the call above, but a hit on itself still makes it hunt. The
    // fleer keeps fleeing, which shows that this second hit called nobody.
    calm->toughness = 100;
    harpoon(*calm);
    EXPECT_EQ(calm->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);
    EXPECT_EQ(fleer->behaviourState, CreatureTang::BEHAVIOURSTATE_FLEEING) << "no call from it";
}

TEST_F(TangTest, ScaredFishesStartFleeingAndAHarpoonTurnsThemByTheirOwnBehaviour) {
    build({"......", "......", "......", "......", "######"});
    // The ship is equipped before the fish is spawned, since the perk decides the state the fish
    // starts in.
    useShip("Trawler", "ScaredFishes");
    grid.putDiver(3, 1);
    auto* fish = tang("Tang_Banner", 1, 1, "t");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->behaviourState, CreatureTang::BEHAVIOURSTATE_FLEEING);
    fish->queryIntention();
    EXPECT_EQ(fish->behaviourState, CreatureTang::BEHAVIOURSTATE_FLEEING)
        << "it sees the diver but only a patrolling tang starts hunting on sight";
    fish->toughness = 100;
    // The banner tang's own behaviour is "Hunt", so the hit turns it from fleeing to hunting in
    // spite of the perk.
    harpoon(*fish);
    EXPECT_EQ(fish->behaviourState, Creature::BEHAVIOURSTATE_HUNTING);
}

TEST_F(TangTest, FishExplodeShowsTheBlastOnAHitAndBlastsOnlyOnAKill) {
    // Around the fish at (2, 2) lie two rocks, (1, 1) and (3, 3), a neighbour at (2, 1) and the
    // diver two tiles to the right: one witness for each thing a blast can do.
    build({"......", ".#....", "......", "...#..", "######"});
    useShip("Jukebox", "FishExplode");
    grid.putDiver(4, 2);
    auto* fish = tang("Tang_Blue", 2, 2, "t");
    auto* neighbour = tang("Tang_Coral", 2, 1, "n");
    ASSERT_TRUE(fish && neighbour);
    neighbour->toughness = 100;
    // First a hit that it survives, and 40 frames for its reaction to finish; the answer comes but
    // the witnesses stay untouched.
    fish->toughness = 100;
    auto done = completes(*fish);
    harpoon(*fish);
    frames(40);
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(fish->isRemove);
    EXPECT_TRUE(at(1, 1)->isSolid) << "a hit that leaves it alive breaks nothing";
    EXPECT_FALSE(neighbour->isHitAnim);
    EXPECT_TRUE(playerDamage.empty());

    fish->toughness = 1;
    harpoon(*fish);
    // The blow must have killed it, or the checks below would test the first case again. The
    // pop-offs are counted after the blow, so just those added during the death would show.
    ASSERT_LE(fish->toughness, 0);
    const auto popOffs = Main::hudMan->popOffs().size();
    frames(40);
    EXPECT_EQ(*done, 2);
    EXPECT_TRUE(fish->isExploded);
    EXPECT_FALSE(at(1, 1)->isSolid);
    EXPECT_FALSE(at(3, 3)->isSolid);
    // Either sign will do: after 40 frames the hit animation may be over, while lowered toughness
    // remains.
    EXPECT_TRUE(neighbour->isHitAnim || neighbour->toughness < 100);
    EXPECT_EQ(playerDamage.size(), 1u) << "the diver stands in the blast";
    EXPECT_EQ(Main::hudMan->popOffs().size(), popOffs) << "no pop-off picture";
}

TEST_F(TangTest, WithoutTheMinesRecordTheExplodingTangBreaksRockButHurtsNobody) {
    // The neighbour and the diver are both right beside the fish, so if the blast could hurt, they
    // would be hit.
    build({"......", ".#....", "......", "......", "######"});
    useShip("Jukebox", "FishExplode");
    grid.putDiver(3, 2);
    auto* fish = tang("Tang_Blue", 2, 2, "t");
    auto* neighbour = tang("Tang_Coral", 2, 1, "n");
    ASSERT_TRUE(fish && neighbour);
    neighbour->toughness = 100;
    fish->toughness = 1;
    // The table is taken away after the spawns, which need their records, and stays away through
    // the blow and the blast. It is put back before the checks so that later code finds it again.
    game::ActorData* table = Main::actorData;
    Main::actorData = nullptr;
    harpoon(*fish);
    frames(40);
    Main::actorData = table;
    EXPECT_TRUE(fish->isExploded);
    EXPECT_FALSE(at(1, 1)->isSolid);
    EXPECT_FALSE(neighbour->isHitAnim);
    EXPECT_EQ(neighbour->toughness, 100);
    EXPECT_TRUE(playerDamage.empty());
    // The trace names the record that was looked for in vain, so the missing damage is reported.
    EXPECT_TRUE(traced("Mine_Length2"));
}

} // namespace
