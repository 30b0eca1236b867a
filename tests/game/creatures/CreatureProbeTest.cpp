// The probe on its real records and art: collection by a tap or a touch, destruction by area
// damage and lantern light, its drift on the turn clock and its three cells.
#include "game/creatures/CreatureProbe.h"
#include "CreatureWorld.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/hud/HUDCoinAnimEntry.h"
#include "game/hud/PopOffEntry.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmap.h"

#include <gtest/gtest.h>

namespace {

using creaturestest::CreatureWorld;
using creaturestest::TILE;
using game::CreatureProbe;
using game::TurnManagerIntention;

// Row 4 is the rock floor. Every tile the tests below name lies in the open rows 0 to 3, so a
// probe can be put there and drift freely.
const std::vector<std::string> OPEN = {".....", ".....", ".....", ".....", "#####"};

class Probe : public CreatureWorld {
protected:
    // The tally has no entry for a type that was never collected, so find() turns a missing key
    // into 0. The key is the record's name without its "Probe_" part: "TypeB" for "Probe_TypeB".
    int collectedOf(const std::string& type) const {
        const auto& tally = Main::playerStats->thisDive(utils::PlayerStats::PROBES_COLLECTED);
        auto it = tally.find(type);
        return it == tally.end() ? 0 : it->second;
    }
};

// Both passes run in one world and its purse, tally and HUD lists carry over, so the totals are
// read before each collection and compared as differences.
TEST_F(Probe, ATapOrATouchPaysItsCoinsCountsItsTypeAndFloatsItOff) {
    build(OPEN);
    for (const bool byTouch : {false, true}) {
        SCOPED_TRACE(byTouch ? "touch" : "tap");
        grid.quiet.clear();
        auto* probe = spawnAt<CreatureProbe>("Probe_TypeB", 1, 1, byTouch ? "touched" : "tapped");
        ASSERT_NE(probe, nullptr);
        EXPECT_TRUE(probe->isTapResponse());
        EXPECT_FALSE(probe->isAttackResponse()) << "a tap on it is never an attack";
        // A copy of the list's last entry, the probe just spawned. It holds on to the actor,
        // because the raw pointer is still used after isRemove is set and after a frame has run.
        const auto keep = grid.actors->actors().back();
        const int coins = probe->stats().coinValue;
        // A worthless probe makes no coin label, so the label checks below need a value above 0.
        ASSERT_GT(coins, 0);
        const auto purse = Main::inventory->coinTotal();
        const int before = collectedOf("TypeB");
        const auto& hud = *Main::hudMan;
        const std::size_t labels = hud.coinLabels().size();
        const std::size_t floats = hud.floatOffs().size();
        const std::size_t pops = hud.popOffs().size();
        // The counter has to be in place before the probe is collected, since a tap answers within
        // the call itself.
        auto done = completes(*probe);
        // A touch is only noticed when a frame runs with the diver on the probe's tile, while a
        // tap collects it at once.
        if (byTouch) {
            grid.putDiver(1, 1);
            frames(1);
        } else {
            probe->tapped();
        }
        EXPECT_EQ(Main::inventory->coinTotal() - purse, coins);
        EXPECT_EQ(collectedOf("TypeB") - before, 1);
        // This must stop the test on failure, because back() on an empty list is undefined.
        ASSERT_EQ(hud.coinLabels().size(), labels + 1);
        EXPECT_EQ(hud.coinLabels().back()->coinValue, coins);
        EXPECT_EQ(hud.floatOffs().size(), floats + 1);
        EXPECT_TRUE(probe->isRemove);
        EXPECT_EQ(*done, 1);
        // Collected once only, whatever comes after.
        probe->tapped();
        probe->collided();
        // Damage destroys a live probe and adds a pop-off. On a collected one the pop-off count
        // has to stay put, so the two endings cannot both happen.
        probe->damageResponse(1, "1d2");
        EXPECT_EQ(Main::inventory->coinTotal() - purse, coins);
        EXPECT_EQ(collectedOf("TypeB") - before, 1);
        EXPECT_EQ(*done, 1);
        EXPECT_EQ(hud.popOffs().size(), pops);
        EXPECT_EQ(hud.floatOffs().size(), floats + 1);
        frames(1);
        // The next pass spawns at (1, 1) again. With the diver moved to (3, 3), that probe is not
        // touched before its own pass puts him there.
        grid.putDiver(3, 3);
    }
}

TEST_F(Probe, AProbeWorthNothingIsStillCountedWithoutACoinLabel) {
    build(OPEN);
    auto def = record("Probe_TypeC", TILE, TILE);
    (*def->properties)["coinValue"] = "0";
    // The probe is spawned after the override, so it is built with a coin value of 0.
    auto* probe = spawn<CreatureProbe>(def);
    ASSERT_NE(probe, nullptr);
    const auto purse = Main::inventory->coinTotal();
    probe->tapped();
    EXPECT_EQ(Main::inventory->coinTotal(), purse);
    // Unlike the test above, this one and the next line check absolute values, so they rely on the
    // label list and the dive's tally starting empty.
    EXPECT_TRUE(Main::hudMan->coinLabels().empty());
    EXPECT_EQ(collectedOf("TypeC"), 1);
}

TEST_F(Probe, AreaDamageOrLanternLightThrowsItOffForNothing) {
    build(OPEN);
    auto props =
        std::make_shared<game::TextMap>(game::TextMap{{"strength", "1"}, {"damageClass", "1d2"}});
    // The lantern is never spawned. It is a bare actor with a definition, handed to worldEvent
    // directly as the source of the light.
    auto lantern = std::make_shared<game::Actor>();
    lantern->actorDef =
        std::make_shared<game::ActorDef>(0, 0, 0.0, "Lantern", "actor", "Art", "Lantern", "Scenery",
                                         1, props, "Background", 0, false, false);
    for (const bool byLight : {false, true}) {
        SCOPED_TRACE(byLight ? "light" : "blast");
        grid.quiet.clear();
        auto* probe = spawnAt<CreatureProbe>("Probe_TypeA", 1, 1, byLight ? "lit" : "blasted");
        ASSERT_NE(probe, nullptr);
        const auto keep = grid.actors->actors().back();
        const int toughness = probe->toughness;
        const auto purse = Main::inventory->coinTotal();
        const auto& hud = *Main::hudMan;
        const std::size_t floats = hud.floatOffs().size();
        const std::size_t pops = hud.popOffs().size();
        auto done = completes(*probe);
        if (byLight) {
            // The place of the light travels as "x,y" text. It is 16 tiles to the right on the
            // probe's own height, far beyond the five columns of the map, and the probe still
            // goes.
            probe->worldEvent(lantern.get(), game::Actor::WORLD_EVENT_LANTERNACTIVATED,
                              std::to_string(probe->worldX + 16 * TILE) + "," +
                                  std::to_string(probe->worldY));
        } else {
            // If this were taken off the toughness it would cost 54 to 74 (50 plus 4d6), so the
            // unchanged toughness below shows that the probe goes without any damage being worked
            // out.
            probe->damageResponse(50, "4d6");
        }
        EXPECT_TRUE(probe->isRemove);
        EXPECT_EQ(*done, 1);
        EXPECT_EQ(probe->toughness, toughness) << "nothing rolled";
        // The two HUD lists tell the endings apart: a destroyed probe adds a pop-off, a collected
        // one a float-off.
        EXPECT_EQ(hud.popOffs().size(), pops + 1);
        EXPECT_EQ(hud.floatOffs().size(), floats);
        EXPECT_EQ(Main::inventory->coinTotal(), purse);
        EXPECT_EQ(collectedOf("TypeA"), 0);
        probe->tapped();
        EXPECT_EQ(collectedOf("TypeA"), 0) << "a destroyed probe cannot be collected";
        frames(1);
    }
}

TEST_F(Probe, ItDriftsAtMostEveryMoveCostTurnsAndClaimsTheTileItIsIn) {
    build(OPEN);
    auto def = record("Probe_TypeA", 2 * TILE, 2 * TILE);
    (*def->properties)["moveCost"] = "3";
    auto* probe = spawn<CreatureProbe>(def);
    ASSERT_NE(probe, nullptr);
    std::vector<int> moves;
    // Each queryIntention call counts as one turn. The chosen moves are never performed, so the
    // probe stays at (2, 2) and that is the tile it must claim each time.
    for (int turn = 1; turn <= 9; ++turn) {
        auto chosen = probe->queryIntention();
        if (chosen->type == TurnManagerIntention::MOVE) {
            moves.push_back(turn);
            EXPECT_EQ(probe->queryNextMove(), std::vector<game::TileNode*>{at(2, 2)})
                << "not the tile it is about to drift into";
        }
    }
    // With a cost of 3, turns 1 and 2 only save up, turn 3 moves and the count starts again,
    // giving 3, 6 and 9.
    EXPECT_EQ(moves, (std::vector<int>{3, 6, 9}));
}

TEST_F(Probe, ItShowsItsLeftCellForUpAndLeftTheRightCellForRightAndRestsOnArrival) {
    build(OPEN);
    auto* probe = spawnAt<CreatureProbe>("Probe_TypeD", 2, 2);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->sprite().frame(), CreatureProbe::ANIM_FRAME_NEUTRAL);
    struct Case {
        int col, row;
        int cell;
    };
    // From (2, 2) the steps go up, right, left and down, each to a neighbouring tile. Down shows
    // the left cell too, so only the step to the right shows the other one.
    for (const Case& c :
         {Case{2, 1, CreatureProbe::ANIM_FRAME_LEFT}, Case{3, 1, CreatureProbe::ANIM_FRAME_RIGHT},
          Case{2, 1, CreatureProbe::ANIM_FRAME_LEFT}, Case{2, 2, CreatureProbe::ANIM_FRAME_LEFT}}) {
        auto done = completes(*probe);
        probe->performIntention(std::make_shared<TurnManagerIntention>(TurnManagerIntention::MOVE,
                                                                       probe, at(c.col, c.row)));
        EXPECT_EQ(probe->sprite().frame(), c.cell);
        EXPECT_EQ(probe->queryNextMove(), std::vector<game::TileNode*>{at(c.col, c.row)})
            << "claimed while it glides";
        // The loop stops at the first answer, so the neutral cell is checked on arrival. The 60
        // frames after it would expose a second answer or a glide past the target column.
        for (int frame = 0; frame < 60 && *done == 0; ++frame) {
            frames(1);
        }
        EXPECT_EQ(*done, 1);
        EXPECT_EQ(probe->sprite().frame(), CreatureProbe::ANIM_FRAME_NEUTRAL);
        frames(60);
        EXPECT_EQ(probe->worldX, c.col * TILE);
        EXPECT_EQ(*done, 1);
    }
    EXPECT_EQ(probe->direction(), game::Actor::DIR_NEUTRAL);
    EXPECT_FALSE(probe->type().has_value());
}

} // namespace
