// A profile from an empty store, the save-format upgrade, the cloud payload out and in, and the
// reset, all on the real store file.
#include "ProfileHarness.h"

#include "platform/trace/Trace.h"

using namespace profile_test;
using utils::InventoryManager;
using utils::SaveProxy;

namespace {
using Strings = std::vector<std::string>;

// Takes a copy, so the caller's list keeps its order. Used where a test cares which gear is owned
// and not in what order it was gained.
Strings sorted(Strings list) {
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

// Follows one profile through three states: what the load alone creates, what the kit adds, and
// what a second run finds. open(false) holds the kit back so that the first state can be seen.
TEST_F(ProfileTest, EmptyStoreIsANewProfileWithDefaultsAndTheKit) {
    auto p = open(false);
    InventoryManager& inv = *p->inventory;
    EXPECT_TRUE(inv.isNew());
    for (const char* key : {"CoinTotal", "XpTotal", "KeysTotal", "AirBoostTotal", "AttBuffTotal",
                            "DefBuffTotal", "SuperBoostsTotal", "TurboBoostsTotal"}) {
        EXPECT_EQ(p->settings->getValue(key), "0") << key;
    }
    EXPECT_EQ(p->settings->getValue("CurrentRank"), "1");
    // The load itself gives "Party" and marks it new, before any kit.
    EXPECT_EQ(inv.availableShips(), Strings{"Party"});
    EXPECT_TRUE(inv.isShipNew("Party"));
    EXPECT_EQ(diskKeys()["SaveFormatVersion"], "2.5");
    // Upgrade levels and torpedo counts are not stored by the load.
    EXPECT_FALSE(p->settings->getValue("AirUpgradeLevel"));
    EXPECT_FALSE(p->settings->getValue("EmergencySupplyAirCount"));

    inv.initialSetUp();
    // The kit starts with 1000 coins and pays 300 for the level-1 upgrades. "Shipwrecked" (400)
    // and "Wood" (300) would cost exactly the 700 left, so an unchanged 700 shows that both were
    // awarded free.
    EXPECT_EQ(inv.coinTotal(), 1000 - 100 - 150 - 50);
    EXPECT_EQ(sorted(inv.availableSuits()), (Strings{"AndroidBot", "Pants", "Shipwrecked"}));
    EXPECT_EQ(sorted(inv.availableShips()), (Strings{"Party", "Wave", "Wood"}));
    EXPECT_EQ(inv.equippedSuit(), "Pants");
    EXPECT_EQ(inv.equippedShip(), "Wave");
    EXPECT_EQ(inv.activeShipPerk(), "noEffect");
    EXPECT_EQ(inv.airUpgradeLevel(), 1);
    EXPECT_EQ(inv.gunUpgradeLevel(), 1);
    EXPECT_EQ(inv.drillUpgradeLevel(), 1);
    // Only gear the tables list as locked is marked as newly unlocked; "Pants", "Wave" and the
    // other kit gear is not.
    EXPECT_EQ(inv.newlyUnlockedSuits(), Strings{"AndroidBot"});
    EXPECT_EQ(inv.newlyUnlockedShips(), Strings{"Party"});
    // The level-1 upgrades are paid and reported; the awarded suits and ships are not.
    EXPECT_EQ(p->stats.spent, (std::vector<std::int32_t>{100, 150, 50}));
    // One cancel for each of the three upgrades bought, the first with level 1 as its threshold.
    EXPECT_EQ(p->hints.cancels.size(), 3u);
    EXPECT_EQ(p->hints.cancels[0], (std::pair<std::string, int>{"tutorial_upgrading", 1}));
    EXPECT_EQ(p->achievements.timesCompleted("Fancy_Pants"), 0);
    EXPECT_EQ(p->achievements.timesCompleted("New_Toy"), 0);

    // Read while the profile is still open, so the kit must have been saved by now and not wait
    // for a close.
    json disk = diskKeys();
    EXPECT_EQ(disk["CoinTotal"], "700");
    EXPECT_EQ(disk["EquippedSuit"], "Pants");
    EXPECT_EQ(disk["EquippedShip"], "Wave");
    EXPECT_EQ(disk["DrillUpgradeLevel"], "1");
    // Braces around a single string make a one-element array here, which is the form the list is
    // stored in.
    EXPECT_EQ(disk["RecentSuitsUnlocked"], json{"AndroidBot"});
    EXPECT_EQ(disk["TurboBoostsTotal"], "0");

    // Reading the flag also clears it: the first call says yes, the second no.
    EXPECT_TRUE(inv.isShowNewVersion());
    EXPECT_FALSE(inv.isShowNewVersion());

    // The next run finds the same profile and gives no second kit.
    p.reset();
    // The first profile is closed before this, so only one set of services is over the file.
    // open() would give a kit to a new profile; the stored "CoinTotal" is what prevents it, hence
    // no payments in this run.
    auto again = open();
    EXPECT_FALSE(again->inventory->isNew());
    EXPECT_EQ(again->inventory->coinTotal(), 700);
    EXPECT_EQ(sorted(again->inventory->availableSuits()),
              (Strings{"AndroidBot", "Pants", "Shipwrecked"}));
    // The stored format is now up to date, so nothing raises the flag again.
    EXPECT_FALSE(again->inventory->isShowNewVersion());
    EXPECT_TRUE(again->stats.spent.empty());
}

TEST_F(ProfileTest, ACoinTotalOfZeroIsNotNew) {
    // New means that the "CoinTotal" key is missing, not that the player is poor. The seed names
    // no ships and nothing equipped, so the checks below show what the load fills in.
    seed({{"CoinTotal", "0"},
          {"SaveFormatVersion", "2.5"},
          {"SuitsUnlocked", {"Pants", "Shipwrecked", "AndroidBot"}}});
    auto p = open();
    EXPECT_FALSE(p->inventory->isNew());
    EXPECT_EQ(p->inventory->coinTotal(), 0);
    EXPECT_EQ(sorted(p->inventory->availableSuits()),
              (Strings{"AndroidBot", "Pants", "Shipwrecked"}));
    EXPECT_TRUE(p->inventory->isShipNew("Party"));
    // Not new: the kit only gives "AndroidBot", here already owned.
    p->inventory->initialSetUp();
    // On a profile that is not new the kit neither adds the 1000 starting coins nor charges for
    // anything, so 0 stays 0.
    EXPECT_EQ(p->inventory->coinTotal(), 0);
    EXPECT_FALSE(p->inventory->isSuitNew("AndroidBot"));
    // The load itself made the saved profile playable, free.
    EXPECT_EQ(p->inventory->equippedSuit(), "Pants");
    EXPECT_EQ(p->inventory->equippedShip(), "Wave");
}

TEST_F(ProfileTest, SaveFormatUpgradeFromEveryOlderForm) {
    // One stored version and what the load must do with it: wipe the mission progress, repair the
    // ratings, raise the new-version flag, and trace a line. An empty line means that the trace is
    // not checked.
    struct Case {
        // No value leaves the key out of the file, whereas json() stores a null. The two must stay
        // apart: the first wipes the mission progress, the second keeps it.
        std::optional<json> version;
        bool clearsMissions;
        bool fixesRatings;
        bool raisesFlag;
        std::string line;
    };
    // Clearing mission progress is never silent.
    const std::string cleared = " counts as a save from before versions, whose missions and "
                                "achievement progress start again; cleared: MissionsStarted, "
                                "Mission1, AchievementsProgress";
    // Versions are compared as numbers, so "1.0" acts as "1" and "2.50" as "2.5". A stored "0" is
    // treated like a missing key. 3 reads as a number but is no known format: the data stays and
    // only the flag is raised.
    const Case cases[] = {
        {std::nullopt, true, true, true, "Save format absent" + cleared},
        {"0", true, true, true, "Save format \"0\"" + cleared},
        // Only a missing key is a save from before versions: a value that does not read as a
        // number is traced and the data kept as it stands.
        {"not a number", false, false, true, "Unrecognised save format: \"not a number\""},
        {"2.5x", false, false, true, "Unrecognised save format: \"2.5x\""},
        {"", false, false, true, "Unrecognised save format: \"\""},
        {json(), false, false, true, "Unrecognised save format: null"},
        {json::array({2.5}), false, false, true, "Unrecognised save format: [2.5]"},
        {"1", false, true, true, ""},
        {"1.0", false, true, true, ""},
        {"2.5", false, false, false, "Up to date"},
        {"2.50", false, false, false, "Up to date"},
        {"3", false, false, true, "Unrecognised save format: 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version->dump() : "(none)");
        json keys = {{"CoinTotal", "10"},
                     {"MissionsStarted", "1,2,3"},
                     {"Mission1", "4"},
                     {"AchievementsProgress", "100,0"},
                     // Shells and Bottles complete, Crowns missing an item.
                     {"CollectedItems", {"shell1", "shell2", "bottle1", "crown1"}},
                     {"CollectionRatings", {0, 2, 0}}};
        if (c.version) {
            keys["SaveFormatVersion"] = *c.version;
        }
        seed(keys);
        // The upgrade runs while the profile is being built, so the capture has to start before
        // open().
        platform::TraceCapture trace;
        auto p = open();
        json disk = diskKeys();
        // Whatever was stored, the load leaves the current version in the file, so the next run
        // takes the up-to-date path.
        EXPECT_EQ(disk["SaveFormatVersion"], "2.5");
        if (c.clearsMissions) {
            for (const char* key : {"MissionsStarted", "Mission1", "AchievementsProgress"}) {
                // Indexing gives null for a missing key, so this holds whether the key was removed
                // or set to null.
                EXPECT_TRUE(disk[key].is_null()) << key;
            }
        } else {
            EXPECT_EQ(disk["MissionsStarted"], "1,2,3");
            EXPECT_EQ(disk["AchievementsProgress"], "100,0");
        }
        // The repair lifts a complete collection rated 0 to 1 and leaves the rest: Shells goes
        // from 0 to 1, Bottles keeps its 2, and Crowns, still short of "crown2", stays at 0.
        EXPECT_EQ(p->inventory->collectionRatings(),
                  (c.fixesRatings ? std::vector<std::int32_t>{1, 2, 0}
                                  : std::vector<std::int32_t>{0, 2, 0}));
        if (c.fixesRatings) {
            EXPECT_EQ(disk["CollectionRatings"], (json{1, 2, 0}));
        }
        if (!c.line.empty()) {
            EXPECT_TRUE(trace.contains(c.line)) << c.line;
        }
        EXPECT_EQ(p->inventory->isShowNewVersion(), c.raisesFlag);
        EXPECT_FALSE(p->inventory->isShowNewVersion());
        // A rating raised to 1 reaches no achievement.
        EXPECT_EQ(p->achievements.timesCompleted("Certified_Reseller"), 0);
    }
}

// Profile a exports and profile b, in another folder, imports. The two mute settings differ on
// purpose: with equal values the check that b keeps its own would prove nothing.
TEST_F(ProfileTest, ExportThenImportReplacesTheKeysAndKeepsTheOwnMute) {
    auto a = open();
    a->settings->setMute(true);
    a->inventory->addCoins(1234);
    a->inventory->addItemToCollection("shell1");
    // The clock gives fractions of a second, which the saved time does not keep; the comparison
    // after the import rounds down to whole seconds for that reason.
    const auto offerTime = std::chrono::system_clock::now();
    a->inventory->setCollectionBidder("Shells", "Captain Nemo");
    a->inventory->setCollectionBidValue("Shells", 800);
    a->inventory->setCollectionSellTimestamp("Shells", offerTime);
    a->inventory->setCollectionBidDuration("Shells", 3600);
    a->preferences->setSoundMute(true);

    std::optional<platform::ByteArray> payload = a->proxy->exportDataByteArray();
    ASSERT_TRUE(payload);
    const std::vector<std::uint8_t>& bytes = payload->data();
    // Puts the big-endian length back together, the reverse of payloadOf(): 0x01, 0x2C gives 300.
    // It counts the text alone, hence the 2 taken off the total size.
    std::size_t length = (std::size_t{bytes[0]} << 8) | bytes[1];
    EXPECT_EQ(length, bytes.size() - 2);
    json text = json::parse(bytes.begin() + 2, bytes.end());
    EXPECT_EQ(text["settingMute"], true);
    // 700 coins left after the kit plus the 1234 added.
    EXPECT_EQ(text["customSettings"]["CoinTotal"], "1934");

    testing_support::TempFolder otherDir;
    Profile b(otherDir.path(), tables);
    // A key that a does not have. It must be gone afterwards, which shows that the import replaces
    // the keys and does not merge them.
    b.settings->setValue("OnlyOnB", "1", false);
    // Building b may already have loaded the achievements, so only the increase counts. For the
    // other three services a total of 1 also shows that nothing loaded them before the import.
    int loadsBefore = b.achievements.loads;
    ASSERT_TRUE(b.proxy->importDataByteArray(*payload));
    EXPECT_EQ(b.achievements.loads, loadsBefore + 1);
    EXPECT_EQ(b.stats.loads, 1);
    EXPECT_EQ(b.hints.loads, 1);
    EXPECT_EQ(b.missions.loads, 1);

    json bDisk = platform::LocalStore::openAt(otherDir.path(), "Settings")->data();
    EXPECT_EQ(bDisk["settingMute"], false);
    EXPECT_FALSE(b.settings->mute());
    // The whole key set must match, so the import neither drops a key nor adds one: a's data is
    // already in the current format and playable.
    EXPECT_EQ(bDisk["customSettings"], a->settings->exportDataObject()["customSettings"]);
    EXPECT_FALSE(bDisk["customSettings"].contains("OnlyOnB"));

    EXPECT_EQ(b.inventory->coinTotal(), 1934);
    EXPECT_TRUE(b.preferences->soundMute());
    EXPECT_EQ(b.inventory->getCollectionBidder("Shells"), "Captain Nemo");
    EXPECT_EQ(b.inventory->getCollectionBidValue("Shells"), 800);
    EXPECT_EQ(b.inventory->getCollectionBidDuration("Shells"), 3600);
    EXPECT_EQ(b.inventory->getCollectionSellTimestamp("Shells"),
              std::chrono::floor<std::chrono::seconds>(offerTime));
    EXPECT_TRUE(b.inventory->isCollectionStarted("Shells"));
}

// A refused payload must leave no mark on the file, the memory or the services. All are tried on
// one open profile, so a change made by any of them would show in the checks after the loop.
TEST_F(ProfileTest, UnreadablePayloadsChangeNothing) {
    auto p = open();
    p->inventory->addCoins(5, false);
    // Taken after the 5 coins are added, so the comparison covers a profile that differs from the
    // plain kit.
    json before = onDisk();
    int loads = p->achievements.loads;

    auto withLength = [](const std::string& text, std::size_t length) {
        return payloadOf(text, length);
    };
    // The first three fail on the frame: no bytes, half a length, and 21 bytes of text that claim
    // 40. The rest carry their right length and fail on content: not JSON, an array at the top, no
    // "customSettings", "customSettings" that is not an object, and 200 nested arrays.
    const std::vector<platform::ByteArray> payloads = {
        platform::ByteArray(),
        platform::ByteArray(std::vector<std::uint8_t>{0x00}),
        withLength(R"({"customSettings":{}})", 40), // shorter than its length
        withLength("not json at all", 15),
        withLength(R"([1, 2, 3])", 9),
        withLength(R"({"settingMute": true})", 21),
        withLength(R"({"customSettings": [1]})", 23),
        withLength(R"({"customSettings": "CoinTotal"})", 31),
        withLength(std::string(200, '[') + std::string(200, ']'), 400),
    };
    platform::TraceCapture trace;
    for (const auto& payload : payloads) {
        EXPECT_FALSE(p->proxy->importDataByteArray(payload)) << payload.length();
    }
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(p->achievements.loads, loads);
    EXPECT_EQ(p->inventory->coinTotal(), 705);
    // At least one traced line for each payload on average, so refusals are not silent.
    EXPECT_GE(trace.lines().size(), payloads.size());
}

TEST_F(ProfileTest, AStoreTooLargeForThePayloadHasNone) {
    auto p = open();
    // 70000 characters exceed 65535, the largest length that two bytes can state. The export must
    // give nothing, as a wrapped length would cut the text short on import.
    p->settings->setValue("Padding", std::string(70000, 'x'), false);
    platform::TraceCapture trace;
    EXPECT_FALSE(p->proxy->exportDataByteArray());
    EXPECT_TRUE(trace.contains("Save too large for the cloud payload"));
}

TEST_F(ProfileTest, PayloadValuesOfTheWrongKindReadAsDefaults) {
    // Braces holding name and value pairs become objects and other braces become arrays.
    // "CoinTotal" is thus a list where text belongs, and "CollectedItems" an object where a list
    // belongs.
    json keys = {{"CoinTotal", {"a", "list"}},
                 {"XpTotal", "99999999999"},
                 {"CurrentRank", "-3"},
                 {"KeysTotal", json::object()},
                 {"AirBoostTotal", "-4"},
                 {"SuitsUnlocked", "Pants"},
                 {"ShipsUnlocked", {"Wave", 7, nullptr, "Wave"}},
                 {"EquippedSuit", {"Pants"}},
                 {"CollectedItems", {{"shell1", 1}}},
                 {"CollectionRatings", {"x", 7, -1, 2}},
                 {"CollectionBidders", {{"Shells", 12}}},
                 {"CollectionBidValues", {{"Shells", "lots"}, {"Crowns", 1e12}}},
                 {"CollectionSellTimestamps", {{"Shells", "yesterday"}, {"Bottles", 5}}},
                 {"CollectionBidDurations", json::array()},
                 {"AirUpgradeLevel", {1}},
                 {"SaveFormatVersion", {2.5}},
                 {"SoundMute", {true}}};
    std::string text = json{{"settingMute", true}, {"customSettings", keys}}.dump();
    platform::ByteArray payload = payloadOf(text);

    auto p = open();
    // Started after open(), so the lines checked below come from the import and not from building
    // the first profile.
    platform::TraceCapture trace;
    ASSERT_TRUE(p->proxy->importDataByteArray(payload));
    InventoryManager& inv = *p->inventory;
    EXPECT_FALSE(inv.isNew()); // "CoinTotal" is there, only unreadable
    // The profile held 700 coins before the import. 0 shows that an unreadable value falls back to
    // the default and does not leave the old one in place.
    EXPECT_EQ(inv.coinTotal(), 0);
    // 99999999999 is above 2147483647. A saved count out of range is traced and read as 0, not cut
    // to the limit as a sum would be.
    EXPECT_EQ(inv.xpTotal(), 0);
    // A rank below the first is lifted to 1, while the negative "AirBoostTotal" reads as 0.
    EXPECT_EQ(inv.rank(), 1);
    EXPECT_EQ(inv.getSupplyCount("Key"), 0);
    EXPECT_EQ(inv.getSupplyCount("Air"), 0);
    // Bad entries turn into 0 where they stand, among them the 7 and the -1, so the good 2 keeps
    // its fourth place. Dropping them would shift ratings to other collections.
    EXPECT_EQ(inv.collectionRatings(), (std::vector<std::int32_t>{0, 0, 0, 2}));
    EXPECT_FALSE(inv.getCollectionBidder("Shells"));
    // -1 means no bid. The text "lots" and 1e12, which does not fit in 32 bits, both end there.
    EXPECT_EQ(inv.getCollectionBidValue("Shells"), -1);
    EXPECT_EQ(inv.getCollectionBidValue("Crowns"), -1);
    EXPECT_FALSE(inv.getCollectionSellTimestamp("Shells"));
    // A bare number is refused as a time just as "yesterday" is.
    EXPECT_FALSE(inv.getCollectionSellTimestamp("Bottles"));
    EXPECT_EQ(inv.getCollectionBidDuration("Shells"), 0);
    EXPECT_TRUE(inv.collectedItems().empty());
    EXPECT_FALSE(p->preferences->soundMute());
    // Wrong kinds never leave the profile unplayable.
    EXPECT_EQ(inv.equippedSuit(), "Pants");
    EXPECT_TRUE(inv.isSuitAvailable("Pants"));
    // The saved list held "Wave" twice, a number and a null: other kinds are dropped and the
    // duplicate is merged. "Party" is added by the load.
    EXPECT_EQ(sorted(inv.availableShips()), (Strings{"Party", "Wave"}));
    EXPECT_EQ(inv.equippedShip(), "Wave");
    // The level was stored as a list and there are no coins to pay with, so level 1 is given free.
    EXPECT_EQ(inv.airUpgradeLevel(), 1);
    EXPECT_TRUE(trace.contains("Saved count out of range: XpTotal"));
    EXPECT_TRUE(trace.contains("Setting is not a plain value: CoinTotal"));
    EXPECT_EQ(diskKeys()["SaveFormatVersion"], "2.5");
    // The store's own mute was not taken from the payload.
    EXPECT_FALSE(p->settings->mute());
}

// Without "CoinTotal" the imported profile counts as new, though no kit follows. The reload itself
// has to supply free gear and level-1 upgrades, or the player could not dive.
TEST_F(ProfileTest, ImportWithoutCoinTotalIsNewYetPlayable) {
    std::string text = R"({"settingMute":false,"customSettings":{"XpTotal":"50"}})";
    platform::ByteArray payload = payloadOf(text);
    auto p = open();
    ASSERT_TRUE(p->proxy->importDataByteArray(payload));
    InventoryManager& inv = *p->inventory;
    EXPECT_TRUE(inv.isNew());
    // No starting coins: an import is not a new start.
    EXPECT_EQ(inv.coinTotal(), 0);
    EXPECT_EQ(inv.xpTotal(), 50);
    EXPECT_EQ(inv.equippedSuit(), "Pants");
    EXPECT_EQ(inv.equippedShip(), "Wave");
    EXPECT_EQ(inv.airUpgradeLevel(), 1);
    EXPECT_EQ(inv.gunUpgradeLevel(), 1);
    EXPECT_EQ(inv.drillUpgradeLevel(), 1);
    // What the reload filled in must also be in the file, so that the next run finds it there.
    json disk = diskKeys();
    EXPECT_EQ(disk["EquippedSuit"], "Pants");
    EXPECT_EQ(disk["GunUpgradeLevel"], "1");
}

TEST_F(ProfileTest, ResetKeepsCoinsAndSoundAndGivesAPlayableKit) {
    struct Case {
        std::int32_t coins;
        std::int32_t after;
        bool pricedGear; // "Shipwrecked" (400) and "Wood" (300) are covered by the coins
    };
    // The kit's awards wait for the coins like purchases: 0 coins pays nothing and gets only the
    // free gear; 120 pays air (100) and nothing else; 5000 pays all three levels. Whatever
    // level the coins did not cover comes free, so every row can dive.
    for (const Case& c : {Case{0, 0, false}, Case{120, 20, false}, Case{5000, 4700, true}}) {
        SCOPED_TRACE(c.coins);
        testing_support::TempFolder folder;
        // Built directly and not through open(), because each row needs its own folder and a fresh
        // profile with the full kit.
        Profile p(folder.path(), tables);
        InventoryManager& inv = *p.inventory;
        // Adds the difference, which may be negative: from 700 coins, the row with 120 adds -580
        // and the row with 5000 adds 4300.
        inv.addCoins(c.coins - inv.coinTotal(), false);
        // Raises the state that the reset has to undo: an upgrade level, a collection completed by
        // its only item, a key, and XP past the third rank.
        inv.buyUpgrade("air", 3, true);
        inv.addItemToCollection("bottle1");
        inv.addKey();
        inv.addXp(500);
        p.preferences->setSoundMute(true);
        p.preferences->setAutoOrient(true);
        p.settings->setValue("DivesStarted", "12", false);
        // The steps above can change the coins, so the total is set to the row's value once more
        // just before the reset.
        inv.addCoins(c.coins - inv.coinTotal(), false);
        // Drops the payments of the first kit, so the total below counts only what the reset
        // spends.
        p.stats.spent.clear();

        p.proxy->resetProfile();
        EXPECT_TRUE(inv.isNew());
        // The player's own coins are kept and the 1000 starting coins are not given. With 120, air
        // takes 100 and the 20 left cover neither gun (150) nor drill (50); with 5000 all three
        // take 300.
        EXPECT_EQ(inv.coinTotal(), c.after);
        EXPECT_EQ(inv.equippedSuit(), "Pants");
        EXPECT_EQ(inv.equippedShip(), "Wave");
        EXPECT_EQ(inv.airUpgradeLevel(), 1);
        EXPECT_EQ(inv.gunUpgradeLevel(), 1);
        EXPECT_EQ(inv.drillUpgradeLevel(), 1);
        // Priced gear is not charged, yet it is given only when the coins would cover it: 4700 is
        // enough for both pieces, 20 or 0 for neither.
        if (c.pricedGear) {
            EXPECT_EQ(sorted(inv.availableSuits()),
                      (Strings{"AndroidBot", "Pants", "Shipwrecked"}));
            EXPECT_EQ(sorted(inv.availableShips()), (Strings{"Party", "Wave", "Wood"}));
        } else {
            EXPECT_EQ(sorted(inv.availableSuits()), (Strings{"AndroidBot", "Pants"}));
            EXPECT_EQ(sorted(inv.availableShips()), (Strings{"Party", "Wave"}));
        }
        EXPECT_EQ(inv.getSupplyCount("Key"), 0);
        EXPECT_EQ(inv.xpTotal(), 0);
        EXPECT_EQ(inv.rank(), 1);
        EXPECT_TRUE(inv.collectedItems().empty());
        EXPECT_EQ(inv.getCollectionRating("Bottles"), 0);
        // The sound switch survives the reset, while the other preference goes back to false.
        EXPECT_TRUE(p.preferences->soundMute());
        EXPECT_FALSE(p.preferences->isAutoOrient());
        // Payments match the coins that left the profile: 0, 100 and 300. Levels given free must
        // not be reported as spending.
        EXPECT_EQ(p.stats.total(), c.coins - c.after);
        json disk =
            platform::LocalStore::openAt(folder.path(), "Settings")->data()["customSettings"];
        EXPECT_FALSE(disk.contains("DivesStarted"));
        EXPECT_EQ(disk["SoundMute"], "true");
        EXPECT_EQ(disk["CoinTotal"], std::to_string(c.after));
        EXPECT_EQ(disk["EquippedShip"], "Wave");
        EXPECT_EQ(p.missions.loads, 1);
    }
}

// Giving "Party" during the reload completes an achievement. The test pins down that this happens
// after the achievements are reloaded, since a completion before that would go to the list being
// replaced.
TEST_F(ProfileTest, ImportReloadsInOrderSoLaterCompletionsLandInTheImportedList) {
    // Fifteen ships without "Party": giving it during the inventory's reload makes sixteen.
    json ships = json::array();
    for (int i = 1; i <= 15; ++i) {
        ships.push_back("Boat" + std::to_string(i));
    }
    std::string text = json{{"settingMute", false},
                            {"customSettings",
                             {{"CoinTotal", "10"},
                              {"SaveFormatVersion", "2.5"},
                              {"ShipsUnlocked", ships},
                              {"EquippedShip", "Boat1"}}}}
                           .dump();
    auto p = open();
    // Started after open(), so the hint steps cancelled by the first kit do not appear.
    p->startJournal();
    ASSERT_TRUE(p->proxy->importDataByteArray(payloadOf(text)));
    // The completion stands between the hint steps and the missions, which places the inventory's
    // reload there: its reporters are already loaded, and the missions start from finished data.
    EXPECT_EQ(p->journal, (Journal{"achievements", "statistics", "hint steps", "complete Full_Boat",
                                   "missions"}));
    EXPECT_EQ(p->inventory->shipsOwnedCount(), 16);
    // The ship is owned but not in the ships table. It stays equipped and is not swapped for
    // "Wave"; it merely has no perk to offer.
    EXPECT_EQ(p->inventory->equippedShip(), "Boat1");
    EXPECT_FALSE(p->inventory->activeShipPerk()); // no record for that ship
}

TEST_F(ProfileTest, ResetOrderClearsThenReloadsAndGivesTheKitBeforeTheMissions) {
    auto p = open();
    p->startJournal();
    p->proxy->resetProfile();
    // The three cancels come from the kit, one for each level-1 upgrade, which the 700 coins kept
    // through the reset can pay for. They follow the reload of the hint steps, so they are not
    // wiped by it, and the missions load last, with the kit in place.
    EXPECT_EQ(p->journal,
              (Journal{"achievements", "statistics", "hint steps", "cancel tutorial_upgrading",
                       "cancel tutorial_upgrading", "cancel tutorial_upgrading", "missions"}));
}
