// Floating and fixed loot over the real services: the throw and the fall, rock, the touch's
// grace on the fake clock, the loot magnet, what collecting each type gives, the names the rules
// read, and the banana pictures.
#include "support/LootWorld.h"

#include "game/actors/FloatingLoot.h"
#include "game/actors/StaticLoot.h"
#include "game/hud/HUDCoinAnimEntry.h"
#include "game/hud/PopOffEntry.h"
#include "game/world/TileNode.h"
#include "platform/display/Bitmap.h"

#include <cmath>

using actorstest::LootWorld;
using actorstest::TILE;
using game::FloatingLoot;
using game::StaticLoot;
using utils::PlayerStats;

namespace {

// The grid is four tiles wide and twelve high: ten open rows, a row with a single block of rock in
// its second column, and a floor. Tests pick their columns and rows to have room for a throw, a
// place to land, or rock in the way.
struct LootGrid : LootWorld {
    void SetUp() override {
        LootWorld::SetUp();
        // A tall view, so that a thrown item stays awake.
        Main::screenHeight = 12 * TILE;
        buildWorld({
            "....",
            "....",
            "....",
            "....",
            "....",
            "....",
            "....",
            "....",
            "....",
            "....",
            ".#..",
            "####",
        });
    }

    // Every drop gets its own instance name, so several items from the same table row can be in
    // the world together. A wrong type is reported but null is still returned, so a caller that
    // goes on would use a null pointer.
    FloatingLoot* drop(const std::string& table, int x, int y) {
        auto* made = dynamic_cast<FloatingLoot*>(
            actors->spawnAutoActor(lootAt(table, x, y, FloatingLoot::uniqueInstanceName(table))));
        EXPECT_NE(made, nullptr) << table;
        return made;
    }

    // The item borrows one crystal row of the loot table, but its definition name is replaced,
    // because tests vary that name to see what the item counts as. The definition is put on its
    // tile before the spawn, as placed items are, so a test can check that it leaves the tile.
    StaticLoot* fixed(const std::string& recordName, std::int32_t coins = 25) {
        auto def = lootAt("LabrynthCrystalLoot", TILE * 2, TILE * 2, recordName + "_1");
        def->defName = recordName;
        (*def->properties)["coinValue"] = std::to_string(coins);
        at(2, 2)->addActor(def);
        auto* made = dynamic_cast<StaticLoot*>(actors->spawnWorldActor(def));
        EXPECT_NE(made, nullptr);
        return made;
    }

    bool traced(const std::string& fragment) const { return quiet.contains(fragment); }
};

TEST_F(LootGrid, AThrownItemRisesSlowingByGravityThenFallsAtMostTwoAFrame) {
    Main::bitmapScaler = 3;
    FloatingLoot* l = drop("Coin_Copper", 2 * TILE, 8 * TILE);
    ASSERT_NE(l, nullptr);
    l->impulse(0, -6);
    std::vector<double> speeds;
    std::int32_t lastY = l->worldY;
    std::int32_t fastestFall = 0;
    for (int i = 0; i < 60 && !l->isRemove; ++i) {
        // The speed is noted before each update, so the first entry is the bare impulse and entry
        // k has had k updates of gravity.
        speeds.push_back(l->velY);
        l->update();
        fastestFall = std::max(fastestFall, l->worldY - lastY);
        lastY = l->worldY;
    }
    ASSERT_GT(speeds.size(), 40u);
    // At this scale gravity adds 0.18 a frame. Entry 33 is -6 + 5.94 = -0.06, the last one still
    // rising, so these 34 entries cover the whole rise. The cap of 2 would be passed at entry 45,
    // where the sum is 2.1.
    for (int k = 0; k < 34; ++k) {
        EXPECT_NEAR(speeds[size_t(k)], -6 + 0.18 * k, 1e-9) << k;
    }
    EXPECT_DOUBLE_EQ(speeds.back(), 2) << "the fall is capped";
    EXPECT_LE(fastestFall, 2);
}

TEST_F(LootGrid, AnItemStopsOnRockAndStaysThere) {
    // At the smallest art scale the capped fall is under a pixel a frame and never moves.
    Main::bitmapScaler = 3;
    // The item starts in an open column, two rows above the floor, and is thrown sideways, so both
    // its drift and its fall have to come to rest.
    FloatingLoot* l = drop("Coin_Copper", 2 * TILE + 15, 9 * TILE);
    l->impulse(3, 0);
    frames(120);
    EXPECT_EQ(l->velX, 0);
    const std::int32_t restY = l->worldY;
    // The floor's top edge is at 11 * TILE. The point ten pixels below the item's position must
    // not pass it and must end less than three pixels above it.
    EXPECT_LE(restY + 10, 11 * TILE) << "above the rock";
    EXPECT_GT(restY + 10, 11 * TILE - 3) << "on it";
    frames(60);
    EXPECT_EQ(l->worldY, restY);
}

TEST_F(LootGrid, ATouchWithinItsFirstSecondDoesNothingATapCollectsAtOnce) {
    FloatingLoot* touched = drop("Coin_Copper", TILE, TILE);
    FloatingLoot* tapped = drop("Coin_Copper", 3 * TILE, TILE);
    // One millisecond short of a second, a touch is still ignored, while a tap has no such wait.
    // The single millisecond added later makes the same touch collect.
    clock.advance(999);
    touched->collided();
    EXPECT_FALSE(touched->isRemove);
    tapped->tapped();
    EXPECT_TRUE(tapped->isRemove);
    clock.advance(1);
    touched->collided();
    EXPECT_TRUE(touched->isRemove);
    // The total is read after both items are collected, so repeating the touch and the tap must
    // add nothing to it.
    const auto coins = inventory().coinTotal();
    touched->collided();
    tapped->tapped();
    EXPECT_EQ(inventory().coinTotal(), coins) << "collected once";
}

TEST_F(LootGrid, TheMagnetHomesOnlyOnceTheRiseIsOverATenthAFrameThroughRock) {
    usePerk("LootMagnet");
    // The unstarted dive's diver stands at the origin; rock lies between.
    FloatingLoot* l = drop("Coin_Copper", 3 * TILE, 10 * TILE);
    // The upward throw gives a stretch of rising in which the magnet must stay off even though the
    // perk is held.
    l->impulse(0, -2);
    int rising = 0;
    while (l->velY < 0) {
        l->update();
        EXPECT_FALSE(l->isMagnetised && l->velY < 0);
        ++rising;
    }
    EXPECT_GT(rising, 0);
    // The loop ends once the item no longer rises, and one further update is enough for the magnet
    // to take hold.
    l->update();
    ASSERT_TRUE(l->isMagnetised);
    // The magnet draws the item's centre, not its corner, towards the diver, so half the art's
    // size enters the distance.
    const double halfW = l->renderObject->width() / 2;
    const double halfH = l->renderObject->height() / 2;
    for (int i = 0; i < 5; ++i) {
        const std::int32_t x = l->worldX;
        const std::int32_t y = l->worldY;
        l->update();
        // The distance is cut to whole pixels, a tenth of it is added, and the result is cut
        // again. For example, from x 93 with a half width of 5 the distance is -98, the step is
        // -9.8, and 83.2 is stored as 83.
        EXPECT_EQ(l->worldX, static_cast<std::int32_t>(x + std::trunc(0 - (x + halfW)) * 0.1));
        EXPECT_EQ(l->worldY, static_cast<std::int32_t>(y + std::trunc(0 - (y + halfH)) * 0.1));
    }
}

TEST_F(LootGrid, CollectingGivesExactlyWhatItsTypeGives) {
    struct Case {
        const char* table;
        PlayerStats::Counter counter; // the one count that moves (COUNTER_COUNT: none)
        const char* supply;           // the supply that grows, if any
    };
    const std::vector<Case> cases = {
        {"Coin_Copper", PlayerStats::COUNTER_COUNT, ""},
        {"PearlLoot", PlayerStats::PEARLS_COLLECTED, ""},
        {"GoldPearlLoot", PlayerStats::GOLD_PEARLS_COLLECTED, ""},
        {"Nugget_Copper", PlayerStats::ORE_COLLECTED, ""},
        {"Chest_Key", PlayerStats::COUNTER_COUNT, "Key"},
        {"Air_Crate", PlayerStats::COUNTER_COUNT, "Air"},
        {"Attack_Crate", PlayerStats::COUNTER_COUNT, "Att"},
        {"Defence_Crate", PlayerStats::COUNTER_COUNT, "Def"},
        {"SuperBoost_Crate", PlayerStats::COUNTER_COUNT, "Super"},
        {"TurboBoost_Crate", PlayerStats::COUNTER_COUNT, "Turbo"},
        {"Mermaid_Comb", PlayerStats::LOOT_ITEMS_COLLECTED, ""},
    };
    const std::vector<PlayerStats::Counter> watched = {
        PlayerStats::PEARLS_COLLECTED, PlayerStats::GOLD_PEARLS_COLLECTED,
        PlayerStats::ORE_COLLECTED, PlayerStats::LOOT_ITEMS_COLLECTED};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        // The counts, supplies and coins run on from one case to the next, so each case compares
        // with values read just before its own tap.
        std::vector<std::int32_t> before;
        for (auto c : watched) {
            before.push_back(diveCount(c));
        }
        // An empty supply name means the item fills no store, so nothing is looked up.
        const auto supplies =
            std::string(k.supply).empty() ? 0 : inventory().getSupplyCount(k.supply);
        const auto coins = inventory().coinTotal();
        FloatingLoot* l = drop(k.table, 2 * TILE, 2 * TILE);
        ASSERT_NE(l, nullptr);
        l->tapped();
        for (size_t i = 0; i < watched.size(); ++i) {
            // All four counters are checked in every case, not just the expected one. A gold
            // pearl, for instance, must raise the gold count and leave the plain pearl count
            // alone.
            EXPECT_EQ(diveCount(watched[i]), before[i] + (watched[i] == k.counter ? 1 : 0))
                << "counter " << watched[i];
        }
        if (std::string(k.supply).size()) {
            EXPECT_EQ(inventory().getSupplyCount(k.supply), supplies + 1);
        }
        // The item's own coin value is paid whatever its type, on top of any counter or supply.
        EXPECT_EQ(inventory().coinTotal(), coins + l->coinValue);
    }
}

TEST_F(LootGrid, ABottleAlwaysPopsUpARecordOnlyWhenNewAndNeitherLeavesTheDivePaused) {
    struct Case {
        const char* table;
        const char* popUp;
    };
    for (const Case& k :
         {Case{"Story_Red", "BottleMessagePopUp"}, Case{"Vinyl_Blue", "RecordPopUp"}}) {
        SCOPED_TRACE(k.table);
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the table name begins with Story.
        const bool isBottle = std::string(k.table).rfind("Story", 0) == 0;
        // In the first round the item is new, and in the second it is already in the collection.
        // That repeat is where a bottle and a record differ.
        for (int round = 0; round < 2; ++round) {
            quiet.clear();
            const auto finds = diveCount(PlayerStats::LOOT_ITEMS_COLLECTED);
            drop(k.table, 2 * TILE, 2 * TILE)->tapped();
            const bool shown = Main::hudMan->isPopUpShowing();
            EXPECT_EQ(shown, isBottle || round == 0) << "round " << round;
            // The dive is paused exactly when a pop-up is showing, so a record found again must
            // not stop it.
            EXPECT_EQ(dive->isPaused(), shown);
            if (shown) {
                EXPECT_EQ(Main::hudMan->popUpClip()->symbolName(), k.popUp);
                // Played out, the pop-up sends the done event the dive resumes on.
                int done = 0;
                platform::ListenerScope listening;
                for (const std::string* type :
                     {&game::HUDManager::MESSAGE_BOTTLE_DONE, &game::HUDManager::VINYL_DONE}) {
                    Main::hudMan->addEventListener(
                        *type, [&](platform::Event&) { ++done; }, listening);
                }
                Main::hudMan->clickPopUpOk();
                Main::hudMan->popUpAnimClip()->dispatchEvent(game::HUDManager::MESSAGE_DONE);
                // The listener is on both done events, so a count of one shows that only one of
                // them was sent, and once.
                EXPECT_EQ(done, 1);
                // The dive is resumed here so that the next round starts from a running one.
                dive->resume();
            }
            EXPECT_FALSE(Main::hudMan->isPopUpShowing());
            EXPECT_TRUE(inventory().isItemInCollection(k.table));
            // A find is counted in both rounds, even when the item was already in the collection.
            EXPECT_EQ(diveCount(PlayerStats::LOOT_ITEMS_COLLECTED), finds + 1);
        }
    }
}

TEST_F(LootGrid, NoCoinsMeansNoCoinLabelAndNoName) {
    FloatingLoot* l = drop("Mermaid_Comb", 2 * TILE, 2 * TILE);
    // The value from the loot table is overwritten after the spawn, so the payment depends only on
    // this number.
    l->coinValue = 0;
    const auto coins = inventory().coinTotal();
    quiet.clear();
    l->tapped();
    EXPECT_EQ(inventory().coinTotal(), coins);
    EXPECT_TRUE(hud->coinLabels().empty());
    EXPECT_FALSE(hud->isCollectNameShowing());
    FloatingLoot* paid = drop("Mermaid_Comb", 2 * TILE, 2 * TILE);
    paid->coinValue = 7;
    paid->tapped();
    EXPECT_EQ(inventory().coinTotal(), coins + 7);
    // A single label shows that the item without coins left none behind and that this one comes
    // from the paid item.
    ASSERT_EQ(hud->coinLabels().size(), 1u);
    const auto& label = *hud->coinLabels().back();
    EXPECT_EQ(label.coinValue, 7);
    EXPECT_EQ(label.worldX, paid->worldX);
    EXPECT_EQ(label.worldY, paid->worldY);
    EXPECT_EQ(hud->collectableName(), "Coral Comb");
}

TEST_F(LootGrid, TheRulesReadTheTableNameNotTheInstanceOrPlacementName) {
    struct Case {
        std::string defName;
        std::string tableName;
    };
    for (const Case& k :
         {Case{"Chest_Key", "Chest_Key"}, Case{"Skeleton_Skull", "Skeleton_Skull"},
          Case{"Skeleton_Skull_12", "Skeleton_Skull"}, Case{"GoldPearlLoot_3", "GoldPearlLoot"}}) {
        // A trailing placement number is dropped and other parts stay: Skeleton_Skull_12 loses its
        // _12, while Chest_Key has no number and is kept whole.
        EXPECT_EQ(FloatingLoot::tableNameOf(k.defName), k.tableName) << k.defName;
    }
    // A placed key, named after its placement and its running number, still opens the store.
    auto def = lootAt("Chest_Key", 2 * TILE, 2 * TILE, "Chest_Key_4_1");
    // The definition name now carries a placement number that the loot table's name lacks, so the
    // key reaches its supply only if that number is ignored.
    def->defName = "Chest_Key_4";
    auto* key = dynamic_cast<FloatingLoot*>(actors->spawnAutoActor(def));
    ASSERT_NE(key, nullptr);
    const auto keys = inventory().getSupplyCount("Key");
    key->tapped();
    EXPECT_EQ(inventory().getSupplyCount("Key"), keys + 1);
    // A placed gold pearl counts as gold.
    auto gold = lootAt("GoldPearlLoot", 2 * TILE, 2 * TILE, "GoldPearlLoot_3_1");
    gold->defName = "GoldPearlLoot_3";
    dynamic_cast<FloatingLoot*>(actors->spawnAutoActor(gold))->tapped();
    EXPECT_EQ(diveCount(PlayerStats::GOLD_PEARLS_COLLECTED), 1);
}

TEST_F(LootGrid, BananasReplaceOnlyTheFloatingStandardPictures) {
    usePerk("Bananas");
    // Pictures are compared by identity, so a match means the item shows this very picture from
    // the bitmap store and not one that looks like it.
    const auto banana = bitmaps->getBMD("Loot_Banana")->picture();
    ASSERT_NE(banana, nullptr);
    auto pictureOf = [](const game::Actor* a) {
        auto b = std::dynamic_pointer_cast<platform::Bitmap>(a->renderObject);
        return b ? b->bitmapData() : nullptr;
    };
    EXPECT_EQ(pictureOf(drop("Coin_Copper", 2 * TILE, 2 * TILE)), banana);
    // The pearl floats like the coin but is not standard loot, so it keeps its own picture. The
    // coin below is standard but fixed in place, so it keeps its picture too.
    EXPECT_NE(pictureOf(drop("PearlLoot", 2 * TILE, 2 * TILE)), banana);
    auto def = lootAt("Coin_Copper", 2 * TILE, 2 * TILE, "Coin_Copper_5_1");
    def->behaviour = game::ActorDef::BEHAVIOUR_STATICLOOT;
    at(2, 2)->addActor(def);
    EXPECT_NE(pictureOf(actors->spawnWorldActor(def)), banana);
}

TEST_F(LootGrid, AFixedCrystalCountsOneCrystalAndOneFindInTheFrameOfItsTouch) {
    StaticLoot* crystal = fixed("LabrynthCrystalLoot_7");
    EXPECT_FALSE(at(2, 2)->isActorInTile(crystal->actorDef.get())) << "it left the tiles";
    const auto coins = inventory().coinTotal();
    // The clock has not moved since the spawn, so this touch also shows that a fixed item has no
    // first second of grace, unlike a floating one.
    crystal->collided();
    EXPECT_TRUE(crystal->isRemove);
    EXPECT_EQ(diveCount(PlayerStats::CRYSTALS_COLLECTED), 1);
    EXPECT_EQ(diveCount(PlayerStats::LOOT_ITEMS_COLLECTED), 1);
    // The 25 is the default coin value that fixed() writes into the item's properties.
    EXPECT_EQ(inventory().coinTotal(), coins + 25);
    crystal->tapped();
    EXPECT_EQ(diveCount(PlayerStats::LOOT_ITEMS_COLLECTED), 1) << "collected once";
}

TEST_F(LootGrid, AFixedItemWithoutAnUnderscoreHasNoIconButStillCountsAndPays) {
    // The name has no underscore to split at, so the icon name comes out empty and the item is not
    // counted as a crystal, though it is built from the crystal's table row.
    StaticLoot* item = fixed("Crystal", 9);
    const auto coins = inventory().coinTotal();
    quiet.clear();
    item->tapped();
    EXPECT_EQ(StaticLoot::iconNameOf("Crystal"), "");
    EXPECT_EQ(diveCount(PlayerStats::CRYSTALS_COLLECTED), 0);
    EXPECT_EQ(diveCount(PlayerStats::LOOT_ITEMS_COLLECTED), 1);
    EXPECT_EQ(inventory().coinTotal(), coins + 9);
    ASSERT_EQ(hud->coinLabels().size(), 1u);
    const auto& label = *hud->coinLabels().back();
    EXPECT_EQ(label.coinValue, 9);
    EXPECT_EQ(label.worldX, item->worldX);
    EXPECT_EQ(label.worldY, item->worldY);
    // The coin label appears as it does for floating loot, but no collected name goes with it.
    EXPECT_FALSE(hud->isCollectNameShowing()) << "no name shown";
}

} // namespace
