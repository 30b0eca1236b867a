// The starting kit against the game's own data files, read from the installation folder.
#include "ProfileHarness.h"

#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/PlayerStats.h"

using namespace profile_test;
using utils::InventoryManager;

namespace {

// Checks the inventory's first set-up, the profile reset and the saved-key check against tables
// built from the installed files. Each test loads a RealTables, skips itself if a file is missing,
// then stacks a SaveSettings in a temporary folder, a SaveProxy on it and an InventoryManager on
// the proxy and view(). The tables are owned here and view() hands out plain pointers, so a
// RealTables must be declared before the manager that uses it and outlive it. initialSetUp() has
// to run before a kit, a reset or an exported profile can be examined.
struct RealTables {
    std::unique_ptr<game::SuitsData> suits;
    std::unique_ptr<game::ShipsData> ships;
    std::unique_ptr<game::UpgradesData> upgrades;
    std::unique_ptr<game::SuppliesData> supplies;
    std::unique_ptr<game::CollectionsData> collections;
    std::unique_ptr<game::RanksData> ranks;

    // Reads all six files before building a table, so a false return on a fresh object leaves each
    // pointer null and there is no half-loaded state.
    bool load() {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        auto suitsFile = platform::readAppFile("suits.fi");
        auto shipsFile = platform::readAppFile("ships.fi");
        auto upgradesFile = platform::readAppFile("upgrades.fi");
        auto suppliesFile = platform::readAppFile("supplies.fi");
        auto collectionsFile = platform::readAppFile("collections.fi");
        auto ranksFile = platform::readAppFile("ranks.fi");
        if (!suitsFile || !shipsFile || !upgradesFile || !suppliesFile || !collectionsFile ||
            !ranksFile) {
            return false;
        }
        suits = std::make_unique<game::SuitsData>(*suitsFile);
        ships = std::make_unique<game::ShipsData>(*shipsFile);
        upgrades = std::make_unique<game::UpgradesData>(*upgradesFile);
        supplies = std::make_unique<game::SuppliesData>(*suppliesFile);
        collections = std::make_unique<game::CollectionsData>(*collectionsFile);
        ranks = std::make_unique<game::RanksData>(*ranksFile);
        return true;
    }
    // The pointers are null until load() has returned true, and nothing here passes ownership on.
    // The order must match the fields of InventoryTables, because this is positional
    // initialisation.
    utils::InventoryTables view() const {
        return {suits.get(),    ships.get(),       upgrades.get(),
                supplies.get(), collections.get(), ranks.get()};
    }
};

} // namespace

TEST(RealData, ANewProfileFromTheGamesTablesGetsItsKit) {
    RealTables real;
    {
        // The capture lives for the loading block alone, so trace lines from the test proper are
        // not caught by it.
        platform::TraceCapture quiet;
        if (!real.load()) {
            // GTEST_SKIP returns from the function it stands in, which is why this check sits in
            // the test body and not in a shared helper.
            GTEST_SKIP() << "the data files are not in the installation folder yet";
        }
    }
    // Declared before the settings, so the folder is destroyed after the objects that work in it.
    testing_support::TempFolder dir;
    vorn::framework::SaveSettings settings(platform::LocalStore::openAt(dir.path(), "Settings"),
                                           "Settings", [] { return std::int64_t{0}; });
    utils::SaveProxy proxy(settings);
    InventoryManager inv(proxy, real.view());
    ASSERT_TRUE(inv.isNew());
    inv.initialSetUp();

    // The expected price is summed from the loaded table, so the check holds if the costs change.
    // With 100 for each of the three levels it is 300 below INITIAL_COINS.
    std::int32_t levelOne = 0;
    for (const char* type : {"air", "gun", "drill"}) {
        const game::DataRecord* record = real.upgrades->getParamsByTypeAndLevel(type, 1);
        // A missing level must stop the test, because the record is dereferenced on the next line.
        ASSERT_NE(record, nullptr) << type;
        levelOne += record->integer("cost");
    }
    EXPECT_EQ(inv.coinTotal(), InventoryManager::INITIAL_COINS - levelOne);
    EXPECT_EQ(inv.equippedSuit(), "Pants");
    EXPECT_EQ(inv.equippedShip(), "Wave");
    EXPECT_TRUE(inv.isSuitAvailable("Shipwrecked"));
    EXPECT_TRUE(inv.isShipAvailable("Wood"));
    EXPECT_TRUE(inv.isSuitNew("AndroidBot"));
    EXPECT_TRUE(inv.isShipNew("Party"));
    EXPECT_EQ(inv.drillUpgradeLevel(), 1);
    // Every record the shops and torpedoes look up is there.
    for (const char* name : {"Air Torpedo", "Attack Torpedo", "Defence Torpedo"}) {
        EXPECT_NE(real.supplies->getParamsByName(name), nullptr) << name;
    }
    // Zero is accepted as a price; a negative result fails.
    for (const std::string& type :
         {InventoryManager::SUPPLY_TYPE_AIR_BOOST, InventoryManager::SUPPLY_TYPE_KEY,
          InventoryManager::SUPPLY_TYPE_ATTACK_BUFF_VALUEPACK}) {
        EXPECT_GE(inv.getSupplyCost(type), 0) << type;
    }
    EXPECT_TRUE(inv.rankName().has_value());
    EXPECT_GT(inv.collectionCount(), 0);
}

// A reset gives the kit again with the coins noted before it. Each level 1 of the game's
// tables costs 100: the awards take only what the coins cover, at table prices, and the levels
// left over come free, so every row ends playable.
TEST(RealData, AResetPaysTheKitOnlyWithTheCoinsNoted) {
    RealTables real;
    {
        platform::TraceCapture quiet;
        if (!real.load()) {
            GTEST_SKIP() << "the data files are not in the installation folder yet";
        }
    }
    // noted is the coin total just before the reset, after is what remains once the kit is given,
    // and spent is what the reset's awards took. For 150, one level at 100 is paid, 50 stay and
    // the other two levels come free. For 250, two are paid and 50 stay.
    struct Case {
        std::int32_t noted;
        std::int32_t after;
        std::int32_t spent;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{150, 50, 100}, Case{250, 50, 200}}) {
        SCOPED_TRACE(c.noted);
        testing_support::TempFolder dir;
        vorn::framework::SaveSettings settings(platform::LocalStore::openAt(dir.path(), "Settings"),
                                               "Settings", [] { return std::int64_t{0}; });
        utils::SaveProxy proxy(settings);
        InventoryManager inv(proxy, real.view());
        utils::PlayerStats stats(proxy);
        // The objects are connected in both directions before the first set-up: the inventory
        // reports to the statistics, and the proxy knows both by the time it resets them.
        inv.setStatsReporter(&stats);
        proxy.setInventory(&inv);
        proxy.setStatisticsService(&stats);
        inv.initialSetUp();
        // Adds the difference, negative where set-up left more than wanted, so the total lands
        // exactly on noted.
        inv.addCoins(c.noted - inv.coinTotal(), false);

        proxy.resetProfile();
        EXPECT_EQ(inv.coinTotal(), c.after);
        // The count covers the reset's kit alone. The case of 0 coins expects 0 here although the
        // earlier set-up paid for a kit.
        EXPECT_EQ(stats.lifetime(utils::PlayerStats::COINS_SPENT), c.spent);
        EXPECT_EQ(settings.getValue("CoinsSpent"), std::to_string(c.spent));
        EXPECT_EQ(inv.airUpgradeLevel(), 1);
        EXPECT_EQ(inv.gunUpgradeLevel(), 1);
        EXPECT_EQ(inv.drillUpgradeLevel(), 1);
        EXPECT_EQ(inv.equippedSuit(), "Pants");
        EXPECT_EQ(inv.equippedShip(), "Wave");
        EXPECT_TRUE(inv.isSuitAvailable("Shipwrecked")); // free in the table
        EXPECT_TRUE(inv.isShipAvailable("Wood"));
        EXPECT_EQ(settings.getValue("CoinTotal"), std::to_string(c.after));
    }
}

// Starts from a profile known to pass, changes one key at a time and compares the reported
// problem.
TEST(RealData, SavedKeysAreCheckedByTheRulesAndTablesOfTheLoad) {
    RealTables real;
    {
        platform::TraceCapture quiet;
        if (!real.load()) {
            GTEST_SKIP() << "the data files are not in the installation folder yet";
        }
    }
    testing_support::TempFolder dir;
    vorn::framework::SaveSettings settings(platform::LocalStore::openAt(dir.path(), "Settings"),
                                           "Settings", [] { return std::int64_t{0}; });
    utils::SaveProxy proxy(settings);
    InventoryManager inv(proxy, real.view());
    inv.initialSetUp();
    const nlohmann::json kit = settings.exportDataObject()["customSettings"];
    // If the untouched kit failed, the cases below would prove nothing about their own key.
    ASSERT_FALSE(inv.checkSavedKeys(kit)) << "a profile of this game passes";

    std::int32_t topAir = 0;
    // Climbs until the table has no record for the level, so topAir is the last level before the
    // first gap. It stays 0 if level 1 is missing, which the assertion after the loop catches.
    for (std::int32_t level = 1; real.upgrades->getParamsByTypeAndLevel("air", level); ++level) {
        topAir = level;
    }
    ASSERT_GE(topAir, 1);
    // The limits come from the table, so the cases test the last valid rank and the one after it
    // whatever the table's length.
    const std::string ranks = std::to_string(real.ranks->count);
    const std::string pastRanks = std::to_string(real.ranks->count + 1);
    struct Case {
        std::string key;
        nlohmann::json value;
        std::string words; // empty: passes
    };
    // The largest 32-bit value passes and one more is refused, quoted as it was saved. A null
    // value passes, and so does a fraction such as 12.9. Level 0 is accepted where rank 0 is not,
    // and a value of the wrong JSON type is quoted in its JSON form.
    const Case cases[] = {
        {"CoinTotal", "-5", "coins -5"},
        {"CoinTotal", "0", ""},
        {"CoinTotal", "2147483647", ""},
        {"CoinTotal", "2147483648", "coins 2147483648"},
        {"CoinTotal", "lots", "coins lots"},
        {"CoinTotal", nlohmann::json::array({"5"}), "coins [\"5\"]"},
        {"CoinTotal", nullptr, ""},
        {"KeysTotal", "12.9", ""},
        {"TurboBoostsTotal", "-1", "turbo boosts -1"},
        {"EmergencySupplyDefBuffsCount", "-2", "defence torpedoes -2"},
        {"CurrentRank", "0", "rank 0"},
        {"CurrentRank", ranks, ""},
        {"CurrentRank", pastRanks, "rank " + pastRanks},
        {"AirUpgradeLevel", "0", ""},
        {"AirUpgradeLevel", std::to_string(topAir), ""},
        {"AirUpgradeLevel", std::to_string(topAir + 1),
         "air upgrade level " + std::to_string(topAir + 1)},
        {"AirUpgradeLevel", "999", "air upgrade level 999"},
        {"GunUpgradeLevel", "-1", "gun upgrade level -1"},
        {"EquippedSuit", "NoSuchSuit", "suit NoSuchSuit"},
        {"EquippedSuit", "Shipwrecked", ""},
        {"EquippedShip", 3, "ship 3"},
        {"EquippedShip", "Wood", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.value.dump());
        // A fresh copy per case, so that a single key differs from the passing profile.
        nlohmann::json keys = kit;
        keys[c.key] = c.value;
        const auto problem = inv.checkSavedKeys(keys);
        if (c.words.empty()) {
            // The streamed text is evaluated only when the expectation fails, so why is not read
            // from an empty result.
            EXPECT_FALSE(problem) << problem->why;
        } else {
            // Must be an assertion, as the following lines dereference the result.
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->key, c.key);
            EXPECT_EQ(problem->words, c.words);
            EXPECT_FALSE(problem->why.empty());
        }
    }
}
