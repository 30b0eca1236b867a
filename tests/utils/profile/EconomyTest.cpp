// Coins, experience and ranks, consumables, supplies, torpedoes, suits, ships and upgrades.
#include "ProfileHarness.h"

#include "platform/trace/Trace.h"

#include <limits>

using namespace profile_test;
using utils::InventoryManager;

namespace {
// Moves coins, experience and supplies through the inventory and checks the return value, the
// total in memory, the stored text and the calls recorded by fake statistics, hints and
// achievements. Purchases run through the same questions: is the item known, is there room or is
// it still unowned, and do the coins suffice; a refusal must leave everything as it was. Some
// writes wait in memory while others reach the store at once, so the place of each disk check
// matters. Writing raw settings and calling init() sets up states that would take too many calls
// to reach.
constexpr std::int32_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t INT_MIN32 = std::numeric_limits<std::int32_t>::min();
} // namespace

TEST_F(ProfileTest, NetProfitsCompletesOnceAtExactlyOneMillion) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // addCoins() takes a change, not a new total. Subtracting the current balance sets an exact
    // amount, here one coin below the goal, and the same form is used throughout this file.
    inv.addCoins(999999 - inv.coinTotal());
    EXPECT_EQ(p->achievements.timesCompleted("Net_profits"), 0);
    EXPECT_EQ(inv.addCoins(1), 1000000);
    EXPECT_EQ(p->achievements.timesCompleted("Net_profits"), 1);
    platform::LocalStore::endFrame(); // the writes asked so far leave with the frame
    // The total falls to 999990 and rises to 1000040, passing the goal a second time, which must
    // not complete the achievement again.
    inv.addCoins(-10);
    inv.addCoins(50);
    EXPECT_EQ(p->achievements.timesCompleted("Net_profits"), 1);
    // A cached coin total waits in memory; an immediate one is on the device.
    EXPECT_NE(diskKeys()["CoinTotal"], std::to_string(inv.coinTotal()));
    // The second argument false asks for an immediate write, so adding 0 coins serves to store the
    // waiting total.
    inv.addCoins(0, false);
    EXPECT_EQ(diskKeys()["CoinTotal"], std::to_string(inv.coinTotal()));
}

TEST_F(ProfileTest, CoinExperienceAndCountsSaturateAtTheLimits) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // The argument is 64 bits wide but the total has 32, so the result is held at the limit
    // instead of wrapping.
    EXPECT_EQ(inv.addCoins(std::numeric_limits<std::int64_t>::max()), INT_MAX32);
    EXPECT_EQ(inv.addCoins(1), INT_MAX32);
    // The lower limit works the same way. The coin total may be negative and is not stopped at 0.
    EXPECT_EQ(inv.addCoins(std::numeric_limits<std::int64_t>::min()), INT_MIN32);
    EXPECT_EQ(inv.addCoins(-1, false), INT_MIN32);
    EXPECT_EQ(diskKeys()["CoinTotal"], std::to_string(INT_MIN32));
    inv.addXp(INT_MAX32);
    inv.addXp(INT_MAX32);
    EXPECT_EQ(inv.xpTotal(), INT_MAX32);
    // The count is written as text and read back by init(), since reaching it through addKey()
    // would take over two billion calls.
    p->settings->setValue("KeysTotal", std::to_string(INT_MAX32), false);
    inv.init();
    inv.addKey();
    EXPECT_EQ(inv.getSupplyCount("Key"), INT_MAX32);
    // Adding the pack to a count at the limit would overflow if done in 32 bits and could come out
    // negative, which would look like room.
    EXPECT_FALSE(inv.isRoomForSupply("KeyValue"));
    EXPECT_FALSE(inv.isRoomForSupply("KeyMax"));
    // A purchase with the most coins possible neither wraps nor loses the total.
    inv.addCoins(std::numeric_limits<std::int64_t>::max());
    EXPECT_TRUE(inv.buySupply("Air"));
    // One air boost costs 100 and is taken from the clamped balance: 2147483647 - 100 =
    // 2147483547.
    EXPECT_EQ(inv.coinTotal(), INT_MAX32 - 100);
}

TEST_F(ProfileTest, ExperienceRaisesAtMostOneRankPerCall) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    EXPECT_EQ(inv.rankName(), "Cadet");
    // 350 passes the thresholds of ranks 2 (100) and 3 (300).
    EXPECT_TRUE(inv.addXp(350));
    // The total of 350 would do for rank 3, but one call moves only from 1 to 2.
    EXPECT_EQ(inv.rank(), 2);
    EXPECT_EQ(diskKeys()["CurrentRank"], "2");
    // Adding 0 still compares the total with the next threshold, so the waiting rise to rank 3
    // happens now.
    EXPECT_TRUE(inv.addXp(0));
    EXPECT_EQ(inv.rank(), 3);
    EXPECT_EQ(inv.rankName(), "Captain");
    // No threshold is left that 350 passes, so false means the rank did not change.
    EXPECT_FALSE(inv.addXp(0));
    EXPECT_TRUE(inv.addXp(650));
    EXPECT_EQ(inv.rank(), 4);
    platform::TraceCapture trace;
    // At the top rank there is no next threshold to compare with, so the call leaves a trace line
    // and returns false.
    EXPECT_FALSE(inv.addXp(5));
    EXPECT_TRUE(trace.contains("Max rank"));

    // A stored rank of 1 with a large total climbs one rank per call.
    p->settings->setValue("CurrentRank", "1", false);
    p->settings->setValue("XpTotal", "5000", false);
    // init() reads the two stored values again. Without it the inventory would go on with the old
    // rank and total.
    inv.init();
    for (int expected = 2; expected <= 4; ++expected) {
        EXPECT_TRUE(inv.addXp(0));
        EXPECT_EQ(inv.rank(), expected);
    }
}

TEST_F(ProfileTest, ConsumablesAddWithoutCapAndUseOnlyWhatIsHeld) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // Using a boost with none held fails and must not push the count below 0.
    EXPECT_FALSE(inv.useAirBoost());
    EXPECT_EQ(p->settings->getValue("AirBoostTotal"), "0");
    // Ten is one more than the nine at which purchases stop: that limit binds buying, not adding.
    for (int i = 0; i < 10; ++i) {
        inv.addKey();
    }
    EXPECT_EQ(inv.getSupplyCount("Key"), 10);
    EXPECT_EQ(diskKeys()["KeysTotal"], "10");
    inv.addAirBoost();
    EXPECT_EQ(diskKeys()["AirBoostTotal"], "1");
    // A key is spent at once; a boost may wait for the next write.
    EXPECT_TRUE(inv.useKey());
    EXPECT_EQ(diskKeys()["KeysTotal"], "9");
    EXPECT_TRUE(inv.useAirBoost());
    EXPECT_EQ(diskKeys()["AirBoostTotal"], "1");
    // The settings in memory already hold 0 while the store still says 1. Code that needs the
    // current count must not read it from the store.
    EXPECT_EQ(p->settings->getValue("AirBoostTotal"), "0");
    using Add = void (InventoryManager::*)();
    using Use = bool (InventoryManager::*)();
    // Method pointers let the four kinds share the same checks: one added, one used, and the
    // second use refused.
    const std::tuple<Add, Use, const char*> family[] = {
        {&InventoryManager::addAttackBuff, &InventoryManager::useAttackBuff, "Att"},
        {&InventoryManager::addDefenceBuff, &InventoryManager::useDefenceBuff, "Def"},
        {&InventoryManager::addSuperBoost, &InventoryManager::useSuperBoost, "Super"},
        {&InventoryManager::addTurboBoost, &InventoryManager::useTurboBoost, "Turbo"},
    };
    for (const auto& [add, use, type] : family) {
        (inv.*add)();
        EXPECT_EQ(inv.getSupplyCount(type), 1) << type;
        EXPECT_TRUE((inv.*use)());
        EXPECT_FALSE((inv.*use)());
        EXPECT_EQ(inv.getSupplyCount(type), 0);
    }
}

TEST_F(ProfileTest, SupplyRoomRulesAndPurchases) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // Filling up first and then using boosts down reaches the wanted count from any starting point
    // up to the maximum of nine.
    auto setAir = [&](int count) {
        inv.maxOutSupply("Air");
        while (inv.getSupplyCount("Air") > count)
            inv.useAirBoost();
    };
    auto setKeys = [&](int count) {
        inv.maxOutSupply("KeyValue");
        while (inv.getSupplyCount("Key") > count)
            inv.useKey();
    };
    // The three flags are the expected answers for one unit, for the pack and for the fill form at
    // the given count.
    struct Room {
        int held;
        bool single, pack, fill;
    };
    // The limit is nine and the pack holds three: at 6 the pack fits exactly, at 7 it would make
    // 10 and is refused though a single unit still fits. The fill form wants at least five free
    // places, so 4 passes and 5 does not.
    for (const Room& r :
         {Room{7, true, false, false}, Room{6, true, true, false}, Room{5, true, true, false},
          Room{4, true, true, true}, Room{9, false, false, false}, Room{0, true, true, true}}) {
        setAir(r.held);
        EXPECT_EQ(inv.isRoomForSupply("Air"), r.single) << r.held;
        EXPECT_EQ(inv.isRoomForSupply("AirValue"), r.pack) << r.held;
        EXPECT_EQ(inv.isRoomForSupply("AirMax"), r.fill) << r.held;
        setKeys(r.held);
        EXPECT_EQ(inv.isRoomForSupply("KeyMax"), r.fill) << r.held;
    }
    // An unknown name gives a quiet answer in each getter: no room, a count of 0 and a cost of -1.
    EXPECT_FALSE(inv.isRoomForSupply("Banana"));
    EXPECT_EQ(inv.getSupplyCount("AirMax"), 0);
    EXPECT_EQ(inv.getSupplyCount("Banana"), 0);
    EXPECT_EQ(inv.getSupplyCost("Banana"), -1);

    setAir(3);
    // The fill form's own name does nothing here, while the pack's name fills the supply to nine.
    inv.maxOutSupply("AirMax");
    EXPECT_EQ(inv.getSupplyCount("Air"), 3);
    inv.maxOutSupply("AirValue");
    EXPECT_EQ(inv.getSupplyCount("Air"), 9);
    EXPECT_EQ(diskKeys()["AirBoostTotal"], "9");

    // With 6 the pack fits and leaves 9; the fill form is never for sale.
    setAir(6);
    inv.addCoins(10000 - inv.coinTotal());
    // The recorders are emptied after setting up the balance, so the comparisons below see just
    // the purchase itself.
    p->stats.spent.clear();
    p->hints.cancels.clear();
    EXPECT_FALSE(inv.buySupply("AirMax"));
    EXPECT_TRUE(inv.buySupply("AirValue"));
    EXPECT_EQ(inv.getSupplyCount("Air"), 9);
    // The pack has its own price of 250, less than three single units at 100 each.
    EXPECT_EQ(inv.coinTotal(), 10000 - 250);
    EXPECT_EQ(diskKeys()["CoinTotal"], "9750");
    EXPECT_EQ(diskKeys()["AirBoostTotal"], "9");
    EXPECT_EQ(p->stats.spent, std::vector<std::int32_t>{250});
    EXPECT_EQ(p->hints.cancels,
              (std::vector<std::pair<std::string, int>>{{"tutorial_supplies", 1}}));
    // Nine are held, so the purchase is refused for lack of room although 9750 coins are left.
    EXPECT_FALSE(inv.buySupply("Air"));

    // Coins for one unit but not for the pack's own price: refused, nothing changes.
    setKeys(0);
    // 150 lies between the price of one key and the price of the key pack, so the two answers
    // below must differ.
    inv.addCoins(150 - inv.coinTotal());
    p->stats.spent.clear();
    EXPECT_TRUE(inv.canAffordSupply("Key"));
    EXPECT_FALSE(inv.canAffordSupply("KeyValue"));
    EXPECT_FALSE(inv.buySupply("KeyValue"));
    EXPECT_EQ(inv.getSupplyCount("Key"), 0);
    EXPECT_EQ(inv.coinTotal(), 150);
    EXPECT_TRUE(p->stats.spent.empty());
    // Affordable while there is no room.
    setKeys(9);
    // Affording and having room are separate questions, and buySupply() needs both to be true.
    EXPECT_TRUE(inv.canAffordSupply("Key"));
    EXPECT_FALSE(inv.isRoomForSupply("Key"));
    EXPECT_FALSE(inv.buySupply("Key"));
}

TEST_F(ProfileTest, TorpedoesAreBoughtUpToTwo) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    inv.addCoins(10000 - inv.coinTotal(), false);
    p->stats.spent.clear();
    EXPECT_TRUE(inv.buyEmergencyAir());
    EXPECT_TRUE(inv.buyEmergencyAir());
    // The third one is refused because of the limit of two, not for lack of coins: 9600 remain
    // after paying 200 twice.
    EXPECT_FALSE(inv.buyEmergencyAir());
    EXPECT_EQ(inv.emergencyAirCount(), 2);
    EXPECT_EQ(inv.coinTotal(), 10000 - 400);
    EXPECT_EQ(p->stats.spent, (std::vector<std::int32_t>{200, 200}));
    EXPECT_TRUE(p->hints.cancels.size() == 3u); // only the kit's upgrade steps
    // The purchase forces a write of the whole store.
    EXPECT_EQ(diskKeys()["EmergencySupplyAirCount"], "2");
    EXPECT_EQ(diskKeys()["CoinTotal"], "9600");

    // With none held a launch reports false, and the plain removal below stops at 0 without a
    // result.
    EXPECT_FALSE(inv.launchEmergencyAttBuff());
    EXPECT_EQ(inv.emergencyAttBuffCount(), 0);
    inv.removeEmergencyDefBuff();
    EXPECT_EQ(inv.emergencyDefBuffCount(), 0);
    inv.addEmergencyDefBuff();
    EXPECT_TRUE(inv.isEmergencyDefBuffAvailable());
    EXPECT_EQ(diskKeys()["EmergencySupplyDefBuffsCount"], "1");
    EXPECT_TRUE(inv.launchEmergencyDefBuff());
    EXPECT_FALSE(inv.isEmergencyDefBuffAvailable());

    inv.addCoins(100 - inv.coinTotal());
    // 100 coins are less than the price, so neither the count nor the balance may change.
    EXPECT_FALSE(inv.buyEmergencyAttBuff());
    EXPECT_EQ(inv.emergencyAttBuffCount(), 0);
    EXPECT_EQ(inv.coinTotal(), 100);
    auto again = open();
    EXPECT_EQ(again->inventory->emergencyAirCount(), 2);
}

TEST_F(ProfileTest, UpgradesPayOnlyTheTargetLevel) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    inv.addCoins(20000 - inv.coinTotal(), false);
    p->stats.spent.clear();
    // Level 1 is held from the start, and a level already reached cannot be bought again.
    EXPECT_FALSE(inv.buyUpgrade("air", 1));
    // The cost asked for is that of the next level, here level 2.
    EXPECT_EQ(inv.getUpgradeCost("air"), 2000);
    // Going from level 1 to 3 skips level 2 without paying its 2000: only the 3000 of the target
    // level is taken.
    EXPECT_TRUE(inv.buyUpgrade("air", 3));
    EXPECT_EQ(inv.airUpgradeLevel(), 3);
    EXPECT_EQ(inv.coinTotal(), 20000 - 3000);
    EXPECT_EQ(diskKeys()["AirUpgradeLevel"], "3");
    EXPECT_EQ(p->achievements.timesCompleted("New_Toy"), 1);

    // An awarded level is paid and reported, only "New_Toy" is withheld.
    EXPECT_TRUE(inv.buyUpgrade("gun", 5, true));
    // The award took 5000 for gun level 5 on top of the 3000 for air, leaving 12000.
    EXPECT_EQ(inv.coinTotal(), 20000 - 3000 - 5000);
    EXPECT_EQ(p->stats.spent, (std::vector<std::int32_t>{3000, 5000}));
    EXPECT_EQ(p->achievements.timesCompleted("New_Toy"), 1);
    EXPECT_EQ(p->achievements.timesCompleted("Technomaniac"), 1);

    platform::TraceCapture trace;
    EXPECT_EQ(inv.getUpgradeCost("laser"), -1);
    EXPECT_FALSE(inv.canAffordUpgrade("laser"));
    EXPECT_FALSE(inv.buyUpgrade("laser", 2));
    EXPECT_TRUE(trace.contains("Unknown upgrade type laser"));
    // The gun stands at its last level. The cost of -1 means there is nothing to buy and must not
    // be compared with the coins, or it would look affordable.
    EXPECT_EQ(inv.getUpgradeCost("gun"), -1); // no level 6
    EXPECT_FALSE(inv.canAffordUpgrade("gun"));

    // Not enough coins for a bought level: refused, nothing changes.
    inv.addCoins(100 - inv.coinTotal());
    EXPECT_FALSE(inv.buyUpgrade("drill", 2));
    EXPECT_EQ(inv.drillUpgradeLevel(), 1);
    // No track's next level can be had for 100 coins.
    EXPECT_FALSE(inv.isAffordableUpgrade());

    // "Shopaholic" wants every track at 5 and every unlocked suit and ship.
    inv.addCoins(100000, false);
    inv.buyUpgrade("air", 5);
    inv.buyUpgrade("drill", 5);
    // All three tracks are now at 5, the gun's through an award, which counts as well. The suit
    // and the ship are still to be bought.
    EXPECT_EQ(p->achievements.timesCompleted("Shopaholic"), 0);
    inv.buySuit("Diva");
    inv.buyShip("Yacht");
    // The last purchase fulfils the condition, so each kind of purchase has to run the check, not
    // just upgrades.
    EXPECT_EQ(p->achievements.timesCompleted("Shopaholic"), 1);
}

TEST_F(ProfileTest, SuitsAndShipsCostsLocksHintsAndBonuses) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    inv.addCoins(3000 - inv.coinTotal(), false);
    p->stats.spent.clear();

    // Owned or locked: refused with coins to spare.
    EXPECT_FALSE(inv.buySuit("Pants"));
    EXPECT_FALSE(inv.buySuit("Gold"));
    EXPECT_TRUE(inv.isSuitLocked("Gold"));
    EXPECT_FALSE(inv.isSuitLocked("AndroidBot")); // locked in the table, but owned
    // An owned suit is not affordable: the answer concerns a possible purchase, not the price by
    // itself.
    EXPECT_FALSE(inv.canAffordSuit("AndroidBot"));
    EXPECT_EQ(inv.getSuitUnlockHint("Gold"), "Find the gold");
    EXPECT_EQ(inv.getSuitUnlockMode("Gold"), "Maker:gold");
    EXPECT_EQ(inv.getShipUnlockHint("Wave"), std::nullopt);
    platform::TraceCapture trace;
    EXPECT_FALSE(inv.isSuitLocked("Nothing"));
    // An unknown ship returns nothing, just as Wave does for its absent hint. Only the trace line
    // tells the two apart.
    EXPECT_FALSE(inv.getShipUnlockHint("Nothing"));
    EXPECT_TRUE(trace.contains("Suit Nothing was not found!"));
    EXPECT_TRUE(trace.contains("Ship Nothing was not avaiable!"));
    EXPECT_EQ(inv.getSuitCost("Nothing"), -1);

    EXPECT_TRUE(inv.canAffordSuit("Diva"));
    EXPECT_TRUE(inv.buySuit("Diva"));
    EXPECT_EQ(inv.coinTotal(), 1000);
    EXPECT_EQ(p->stats.spent, std::vector<std::int32_t>{2000});
    EXPECT_EQ(p->achievements.timesCompleted("Fancy_Pants"), 1);
    // Buying does not set the new mark, which unlocking for free does set.
    EXPECT_FALSE(inv.isSuitNew("Diva"));
    EXPECT_EQ(inv.equippedSuit(), "Pants"); // buying does not wear it
    EXPECT_TRUE(inv.equipSuit("Diva"));
    EXPECT_EQ(diskKeys()["EquippedSuit"], "Diva");
    // The three bonuses come from the suit being worn, so they are read after equipping.
    EXPECT_EQ(inv.activeAirPerkBonus(), 10);
    EXPECT_EQ(inv.activeAttPerkBonus(), 20);
    EXPECT_EQ(inv.activeDefPerkBonus(), 20);
    // The dive reads these as percentages: a hit of 7 with attack 20 is 7 + 1.4, truncated.
    EXPECT_EQ(7 + 7 * inv.activeAttPerkBonus() / 100, 8);
    // Integer division comes first: 7 * 20 / 100 is 1, so the hit becomes 6. Computing 5.6 and
    // then truncating would give 5.
    EXPECT_EQ(7 - 7 * inv.activeDefPerkBonus() / 100, 6);

    // A ship not owned cannot be used, and the perk stays.
    EXPECT_FALSE(inv.canAffordShip("Yacht"));
    EXPECT_FALSE(inv.equipShip("Yacht"));
    EXPECT_EQ(inv.activeShipPerk(), "noEffect");
    EXPECT_TRUE(inv.equipShip("Wood"));
    EXPECT_EQ(inv.activeShipPerk(), "OneFreeAirBoost");
    // An award costing more than the coins held is refused; within them it is given free.
    EXPECT_FALSE(inv.buyShip("Yacht", true));
    EXPECT_FALSE(inv.isShipAvailable("Yacht"));
    // 1000 coins were held, so this makes 5000, and the award below leaves all of them in place.
    // That differs from an awarded upgrade, which is charged.
    inv.addCoins(4000, false);
    EXPECT_TRUE(inv.buyShip("Yacht", true));
    EXPECT_EQ(inv.coinTotal(), 5000);
    EXPECT_EQ(p->stats.spent, std::vector<std::int32_t>{2000});
    // The award is not treated as a purchase: no coins are recorded as spent and the achievement
    // stays open.
    EXPECT_EQ(p->achievements.timesCompleted("Bigger_boat"), 0);
    // Getting a ship does not put it into use, so the perk is still that of the equipped one.
    EXPECT_EQ(inv.activeShipPerk(), "OneFreeAirBoost");
    auto again = open();
    EXPECT_EQ(again->inventory->activeShipPerk(), "OneFreeAirBoost");
    EXPECT_EQ(again->inventory->activeAttPerkBonus(), 20);
}

TEST_F(ProfileTest, AnAwardBeyondTheCoinsHeldIsRefusedAndChangesNothing) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // The balance is set to 0 with an immediate write, so the copy of the store taken below
    // already holds it.
    inv.addCoins(-inv.coinTotal(), false);
    p->stats.spent.clear();
    p->hints.cancels.clear();
    const json before = diskKeys();
    const auto completions = p->achievements.completions;

    EXPECT_FALSE(inv.buySuit("Diva", true));
    EXPECT_FALSE(inv.buyShip("Yacht", true));
    EXPECT_FALSE(inv.buyUpgrade("air", 2, true));

    EXPECT_EQ(inv.coinTotal(), 0);
    EXPECT_FALSE(inv.isSuitAvailable("Diva"));
    EXPECT_FALSE(inv.isShipAvailable("Yacht"));
    EXPECT_EQ(inv.airUpgradeLevel(), 1);
    EXPECT_TRUE(p->stats.spent.empty());
    EXPECT_TRUE(p->hints.cancels.empty());
    EXPECT_EQ(p->achievements.completions, completions);
    // The whole store is compared, so a stray new mark or a changed key would fail as well as a
    // changed total.
    EXPECT_EQ(diskKeys(), before);
}

TEST_F(ProfileTest, FreeUnlocksMarkNewAndTheTwentyEighthSuitCompletesLookAtMe) {
    // Enough suits in the table for the achievement's count: only a suit with a record unlocks.
    std::string suitsXml = SUITS_XML;
    std::string extra;
    // The numbers run from 4 because three suits are owned at the start: Extra4 to Extra28 are 25
    // suits, which bring the total to 28.
    for (int i = 4; i <= 28; ++i) {
        const std::string name = "Extra" + std::to_string(i);
        extra += "<suit id=\"" + std::to_string(10 + i) + "\"><name>" + name +
                 "</name><cost>10</cost>" + "<iconName>" + name +
                 "</iconName><locked>true</locked></suit>";
    }
    // The new records go in before the last closing tag, which keeps them inside the document's
    // root element.
    suitsXml.insert(suitsXml.rfind("</data>"), extra);
    // The table is replaced before open(), so that the profile starts with the longer list.
    tables.suits = game::SuitsData(encodeXml(suitsXml, "suits.xml"));
    auto p = open();
    InventoryManager& inv = *p->inventory;
    EXPECT_FALSE(inv.unlockShip("Party"));
    inv.clearNewShipStatus();
    EXPECT_FALSE(inv.isNewShips());
    EXPECT_EQ(diskKeys()["RecentShipsUnlocked"], json::array());
    EXPECT_FALSE(inv.unlockShip("Wave"));
    // An unlock that returns false must not leave a new mark behind.
    EXPECT_FALSE(inv.isShipNew("Wave"));

    ASSERT_EQ(inv.suitsOwnedCount(), 3);
    // These 24 suits raise the count from 3 to 27, one short of the achievement.
    for (int i = 4; i <= 27; ++i) {
        EXPECT_TRUE(inv.unlockSuit("Extra" + std::to_string(i)));
    }
    EXPECT_EQ(p->achievements.timesCompleted("Look_at_me"), 0);
    EXPECT_TRUE(inv.unlockSuit("Extra28"));
    EXPECT_EQ(inv.suitsOwnedCount(), 28);
    EXPECT_EQ(p->achievements.timesCompleted("Look_at_me"), 1);
    EXPECT_TRUE(inv.isSuitNew("Extra28"));
    EXPECT_EQ(diskKeys()["SuitsUnlocked"].size(), 28u);
    // Unlocking many suits changes what is owned, not what is worn.
    EXPECT_EQ(inv.equippedSuit(), "Pants");
    inv.clearNewSuitStatus();
    EXPECT_FALSE(inv.isNewSuits());

    // Ships: all of the table at once, then the count check of "Full_Boat" at 16.
    inv.unlockAllShips();
    EXPECT_TRUE(inv.isShipNew("Yacht"));
    // Counting starts just above the ships already owned, so the loop ends at exactly 16 however
    // many the table holds.
    for (int i = inv.shipsOwnedCount() + 1; i <= 16; ++i) {
        inv.unlockShip("Boat" + std::to_string(i));
    }
    EXPECT_EQ(p->achievements.timesCompleted("Full_Boat"), 1);
    inv.purgeAchievements();
    // Running the purge must not complete an achievement a second time.
    EXPECT_EQ(p->achievements.timesCompleted("Look_at_me"), 1);
}

TEST_F(ProfileTest, UnlockingASuitThatNoRecordNamesIsRefusedAndLeavesTheProfileAlone) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // Marks from the first load are cleared before the store is copied. Otherwise they would make
    // the later check for new suits fail, and clearing them afterwards would change the store.
    inv.clearNewSuitStatus();
    const auto before = diskKeys();
    const auto owned = inv.suitsOwnedCount();
    // A suit's name (not its icon name), a typo, an empty name: none is a suit.
    for (const std::string name : {"Golden", "gold", "", "Gold:icon"}) {
        SCOPED_TRACE(name);
        // A capture for each name makes sure that every refusal writes its own line and none
        // passes on an earlier one.
        platform::TraceCapture traces;
        EXPECT_FALSE(inv.unlockSuit(name));
        EXPECT_TRUE(traces.contains("Suit not unlocked, no such suit:"));
        EXPECT_FALSE(inv.isSuitAvailable(name));
    }
    EXPECT_EQ(inv.suitsOwnedCount(), owned);
    EXPECT_FALSE(inv.isNewSuits());
    // A refused name may not even touch the list of new suits, so the complete store has to be the
    // same.
    EXPECT_EQ(diskKeys(), before);
    // The real one still unlocks.
    EXPECT_TRUE(inv.unlockSuit("Gold"));
    EXPECT_TRUE(inv.isSuitNew("Gold"));
}
