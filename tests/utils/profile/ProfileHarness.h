// The profile services over a real store file in a temporary folder, small content tables
// encoded through the real data-file encoder, and fakes for the services built elsewhere
// (achievements, statistics, hint steps, missions) and for the dive.
#pragma once

#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "game/data/CollectionsData.h"
#include "game/data/RanksData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/UpgradesData.h"
#include "platform/TempFolder.h"
#include "platform/store/LocalStore.h"
#include "utils/AchievementReporter.h"
#include "utils/DiveLink.h"
#include "utils/HintStepReporter.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"
#include "utils/ProfileService.h"
#include "utils/SaveProxy.h"
#include "utils/StatsReporter.h"
#include "vorn/framework/SaveSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace profile_test {

using json = nlohmann::json;

// Parses the text into a node tree, then encodes that tree to the bytes the table classes are
// built from. A failure is recorded with the parser's or encoder's message but does not stop the
// function, since gtest's ASSERT macros cannot be used in a function that returns a value; a bad
// table therefore shows here first and in later checks after that.
inline std::vector<std::uint8_t> encodeXml(const std::string& xml, const std::string& name) {
    fastinfoset::XmlNode root;
    fastinfoset::XmlTextReader reader;
    EXPECT_TRUE(reader.parse(xml, name, root)) << reader.error();
    fastinfoset::FastInfosetEncoder encoder;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encoder.encode(root, name, bytes)) << encoder.error();
    return bytes;
}

// A cloud payload: the 2-byte big-endian length given (the text's own by default), then the text.
inline platform::ByteArray payloadOf(const std::string& text,
                                     std::optional<std::size_t> length = std::nullopt) {
    // A given length need not match the text, which lets a test build a payload that claims more
    // bytes than it carries.
    std::size_t n = length.value_or(text.size());
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() + 2);
    // Only the low 16 bits of the length are written: 300 (0x012C) becomes 0x01, 0x2C, while 70000
    // would wrap to 4464. A text over 65535 bytes thus gets a length that does not match it.
    bytes.push_back(static_cast<std::uint8_t>(n >> 8));
    bytes.push_back(static_cast<std::uint8_t>(n & 0xff));
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return platform::ByteArray(std::move(bytes));
}

// Kit costs: level 1 of air, gun and drill cost 100 + 150 + 50 = 300, so a new profile keeps
// 700 of its 1000 coins. "Shipwrecked" and "Wood" cost more than nothing, so a kit given with 0
// coins shows whether awards are refused for lack of coins.
inline const char* SUITS_XML = R"(<data>
<suit id="1"><name>Pants</name><cost>0</cost><iconName>Pants</iconName><locked>false</locked><air>0</air><att>0</att><def>0</def></suit>
<suit id="2"><name>Shipwrecked</name><cost>400</cost><iconName>Shipwrecked</iconName><locked>false</locked><air>5</air><att>0</att><def>10</def></suit>
<suit id="3"><name>Android</name><cost>0</cost><iconName>AndroidBot</iconName><locked>true</locked><unlockHint>Follow us</unlockHint><unlockMode>Saltvane:android</unlockMode></suit>
<suit id="4"><name>Diva</name><cost>2000</cost><iconName>Diva</iconName><locked>false</locked><air>10</air><att>20</att><def>20</def></suit>
<suit id="5"><name>Gold</name><cost>9000</cost><iconName>Gold</iconName><locked>true</locked><unlockHint>Find the gold</unlockHint><unlockMode>Maker:gold</unlockMode></suit>
</data>)";

// "Wave" is the one ship both free and unlocked, so it is what a profile without coins can be
// given to sail. "Party" is free but locked, and the tests expect the load itself to hand it out.
// "Wood" has a price, for the check on awards and coins.
inline const char* SHIPS_XML = R"(<data>
<ship id="1"><name>Wave</name><cost>0</cost><iconName>Wave</iconName><locked>false</locked><perk><name>noEffect</name></perk></ship>
<ship id="2"><name>Wood</name><cost>300</cost><iconName>Wood</iconName><locked>false</locked><perk><name>OneFreeAirBoost</name></perk></ship>
<ship id="3"><name>Party</name><cost>0</cost><iconName>Party</iconName><locked>true</locked><perk><name>Bananas</name></perk></ship>
<ship id="4"><name>Yacht</name><cost>5000</cost><iconName>Yacht</iconName><locked>false</locked><perk><name>LootMagnet</name></perk></ship>
</data>)";

// Five levels for each of three types, with ids 1 to 15 running on across the types: air 1 to 5,
// gun 6 to 10, drill 11 to 15.
inline std::string upgradesXml() {
    std::string xml = "<data>";
    int id = 1;
    const std::pair<const char*, int> firstCosts[] = {{"air", 100}, {"gun", 150}, {"drill", 50}};
    for (const auto& [type, first] : firstCosts) {
        for (int level = 1; level <= 5; ++level) {
            // Level 1 takes the type's own low cost; above it the cost is the level times 1000, so
            // level 2 costs 2000 and is out of reach of the 700 coins a new profile has left.
            int cost = level == 1 ? first : level * 1000;
            xml += "<upgrade id=\"" + std::to_string(id++) + "\"><type>" + type + "</type><level>" +
                   std::to_string(level) + "</level><cost>" + std::to_string(cost) +
                   "</cost></upgrade>";
        }
    }
    return xml + "</data>";
}

// Six kinds with a single and a pack each, then three torpedoes, give 15 records with ids 1 to 15.
inline std::string suppliesXml() {
    std::string xml = "<data>";
    int id = 1;
    // Captures by reference, so each call appends to the same text and takes the next id.
    auto add = [&](const std::string& name, const std::string& icon, int cost) {
        xml += "<supply id=\"" + std::to_string(id++) + "\"><name>" + name +
               "</name><type>diveSupply</type><cost>" + std::to_string(cost) + "</cost><iconName>" +
               icon + "</iconName></supply>";
    };
    // The icon name tells the pack from the single: "Air" costs 100 and "AirValue" 250. Tests ask
    // for a count by the single's icon name, such as "Key".
    for (const char* kind : {"Air", "Att", "Def", "Key", "Super", "Turbo"}) {
        add(std::string(kind) + " single", kind, 100);
        add(std::string(kind) + " pack", std::string(kind) + "Value", 250);
    }
    add("Air Torpedo", "TorpedoAir", 200);
    add("Attack Torpedo", "TorpedoAtt", 200);
    add("Defence Torpedo", "TorpedoDef", 200);
    return xml + "</data>";
}

// Item ids run on from one collection to the next. "Bottles" has a single item, so one pick-up
// completes it, while the other two need both of theirs. Lists of ratings in the tests follow this
// order: Shells, Bottles, Crowns. The three rewards differ in form: an action with an amount, a
// bare word, and an action with a name.
inline const char* COLLECTIONS_XML = R"(<data>
<collection id="1"><name>Shells</name><iconName>Shells</iconName><reward>AddCoins:500</reward><item id="1"><name>Conch</name><iconName>shell1</iconName><tapType>Label</tapType></item><item id="2"><name>Cowrie</name><iconName>shell2</iconName><tapType>Label</tapType></item></collection>
<collection id="2"><name>Bottles</name><iconName>Bottles</iconName><reward>Good</reward><item id="3"><name>Note</name><iconName>bottle1</iconName><tapType>Story</tapType></item></collection>
<collection id="3"><name>Crowns</name><iconName>Crowns</iconName><reward>UnlockSuit:Gold</reward><item id="4"><name>Tin crown</name><iconName>crown1</iconName><tapType>Label</tapType></item><item id="5"><name>Gold crown</name><iconName>crown2</iconName><tapType>Label</tapType></item></collection>
</data>)";

// The first rank needs 0 XP, so a profile without XP still has a rank. The 500 XP of the reset
// test lie between the third and fourth thresholds, which makes the return to rank 1 visible.
inline const char* RANKS_XML = R"(<data>
<rank id="1"><name>Cadet</name><xpRequired>0</xpRequired><reward>None</reward></rank>
<rank id="2"><name>Diver</name><xpRequired>100</xpRequired><reward>None</reward></rank>
<rank id="3"><name>Captain</name><xpRequired>300</xpRequired><reward>None</reward></rank>
<rank id="4"><name>Admiral</name><xpRequired>1000</xpRequired><reward>None</reward></rank>
</data>)";

// Owns the decoded tables. The default initialisers encode and decode the XML above anew for each
// object, so tests share no table state.
struct Tables {
    game::SuitsData suits{encodeXml(SUITS_XML, "suits.xml")};
    game::ShipsData ships{encodeXml(SHIPS_XML, "ships.xml")};
    game::UpgradesData upgrades{encodeXml(upgradesXml(), "upgrades.xml")};
    game::SuppliesData supplies{encodeXml(suppliesXml(), "supplies.xml")};
    game::CollectionsData collections{encodeXml(COLLECTIONS_XML, "collections.xml")};
    game::RanksData ranks{encodeXml(RANKS_XML, "ranks.xml")};

    // Hands out bare pointers to the members, valid only while this object exists and stays in
    // place. It has to outlive any inventory that reads through them.
    utils::InventoryTables view() const {
        return {&suits, &ships, &upgrades, &supplies, &collections, &ranks};
    }
};

// Stands in for the achievement service: link names get ids in the order first asked.
// The order in which the fakes were reloaded and achievements completed.
using Journal = std::vector<std::string>;

// One object plays two parts: the inventory reports progress to it and the proxy reloads it as a
// service. Progress is held by id and names map to ids, so a completion has to be traced back from
// id to name.
struct FakeAchievements : utils::AchievementReporter, utils::ProfileService {
    std::map<std::string, int> ids;
    std::map<int, double> progress;
    std::vector<std::string> completions;
    // Counts the calls to init(), by which tests tell that an import or reset reloaded the
    // service. A reload clears nothing else here, so completions stay on record across it.
    int loads = 0;
    // Null until startJournal() runs, so the set-up of a profile leaves no entries.
    Journal* journal = nullptr;

    void init() override {
        ++loads;
        if (journal) {
            journal->push_back("achievements");
        }
    }
    int getIdByName(const std::string& linkName) override {
        auto it = ids.find(linkName);
        if (it != ids.end()) {
            return it->second;
        }
        // Names are never removed, so size plus one is unused: the first name gets 1, the second
        // 2.
        int id = static_cast<int>(ids.size()) + 1;
        ids[linkName] = id;
        return id;
    }
    // Indexing the map adds a 0 for an id not seen before, so unknown achievements read as no
    // progress.
    double getAchievementProgress(int id) override { return progress[id]; }
    void setAchievementProgress(int id, double percent) override {
        // Once at 100 an achievement ignores further reports, so its name enters the completions
        // once. Below 100 the last report wins, even a lower one: 60 and then 40 leaves 40.
        if (progress[id] >= 100) {
            return;
        }
        // Holds the stored value at 100 at most, so a report of 250 is kept as 100 and still
        // counts as a completion below.
        progress[id] = std::min(percent, 100.0);
        if (percent >= 100) {
            // Looks the name up by its id. An id that was not handed out by getIdByName() matches
            // nothing, so its completion is not listed.
            for (const auto& [name, known] : ids) {
                if (known == id) {
                    completions.push_back(name);
                    if (journal) {
                        journal->push_back("complete " + name);
                    }
                }
            }
        }
    }
    // Searches instead of calling getIdByName(), so asking about an unknown name gives 0 without
    // handing out an id and shifting later ones.
    double of(const std::string& linkName) {
        auto it = ids.find(linkName);
        return it == ids.end() ? 0 : progress[it->second];
    }
    int timesCompleted(const std::string& linkName) const {
        return static_cast<int>(std::count(completions.begin(), completions.end(), linkName));
    }
};

// Keeps each payment as its own entry, so a test can check the single amounts and their order as
// well as the sum. Reloading does not empty the list; a test that wants only later payments clears
// it.
struct FakeStats : utils::StatsReporter, utils::ProfileService {
    std::vector<std::int32_t> spent;
    int loads = 0;
    Journal* journal = nullptr;
    void init() override {
        ++loads;
        if (journal) {
            journal->push_back("statistics");
        }
    }
    void reportCoinsSpent(std::int32_t amount) override { spent.push_back(amount); }
    std::int64_t total() const {
        // Summed in 64 bits, so several large 32-bit payments do not overflow.
        std::int64_t sum = 0;
        for (auto s : spent) {
            sum += s;
        }
        return sum;
    }
};

// Keeps both the step and its threshold in the list, while the journal gets the step alone: three
// cancels of one step look the same there.
struct FakeHints : utils::HintStepReporter, utils::ProfileService {
    std::vector<std::pair<std::string, int>> cancels;
    int loads = 0;
    Journal* journal = nullptr;
    void init() override {
        ++loads;
        if (journal) {
            journal->push_back("hint steps");
        }
    }
    void cancelStep(const std::string& stepId, int threshold) override {
        cancels.emplace_back(stepId, threshold);
        if (journal) {
            journal->push_back("cancel " + stepId);
        }
    }
};

// Holds no data; the count and the place of "missions" in the journal show whether and when the
// missions were reloaded.
struct FakeMissions : utils::ProfileService {
    int loads = 0;
    Journal* journal = nullptr;
    void init() override {
        ++loads;
        if (journal) {
            journal->push_back("missions");
        }
    }
};

// The dive and its HUD as the inventory sees them; every call is logged in order.
struct FakeDive : utils::DiveLink {
    // A dive counts as running unless the test says otherwise. Asking for this leaves no entry in
    // the log, so the log holds only what the inventory made the dive do.
    bool running = true;
    bool paused = false;
    std::vector<std::string> log;
    bool isDiveRunning() const override { return running; }
    void pauseDive() override {
        paused = true;
        log.push_back("pause");
    }
    void giveReward(const std::string& rewards) override { log.push_back("reward " + rewards); }
    void showCollectionPopUp(const std::string& icon) override { log.push_back("popup " + icon); }
    void showAllCollectionsCompletePopUp() override { log.push_back("all collections popup"); }
};

// The services built in start-up order over one store file.
struct Profile {
    // Members are destroyed in reverse order, so the settings outlast the proxy, inventory and
    // preferences that are built on them. Keep them first.
    std::unique_ptr<vorn::framework::SaveSettings> settings;
    std::unique_ptr<utils::SaveProxy> proxy;
    std::unique_ptr<utils::InventoryManager> inventory;
    std::unique_ptr<utils::PreferencesManager> preferences;
    FakeAchievements achievements;
    FakeStats stats;
    FakeHints hints;
    FakeMissions missions;
    Journal journal;

    // Records reloads and completions from now on.
    void startJournal() {
        achievements.journal = &journal;
        stats.journal = &journal;
        hints.journal = &journal;
        missions.journal = &journal;
    }

    // Builds the store first, then the services on it, links them and gives the kit last. The
    // services are handed the addresses of members, so a Profile must not be moved once built.
    // Without giveKit a new profile stays as the load left it.
    Profile(const std::filesystem::path& folder, const Tables& tables, bool giveKit = true) {
        // The function passed last returns 0 on each call, so what it supplies is the same in each
        // run.
        settings = std::make_unique<vorn::framework::SaveSettings>(
            platform::LocalStore::openAt(folder, "Settings"), "Settings",
            [] { return std::int64_t{0}; });
        proxy = std::make_unique<utils::SaveProxy>(*settings);
        inventory = std::make_unique<utils::InventoryManager>(*proxy, tables.view());
        preferences = std::make_unique<utils::PreferencesManager>(*settings);
        inventory->setAchievementReporter(&achievements);
        inventory->setStatsReporter(&stats);
        inventory->setHintStepReporter(&hints);
        proxy->setAchievementService(&achievements);
        proxy->setStatisticsService(&stats);
        proxy->setHintStepService(&hints);
        proxy->setInventory(inventory.get());
        proxy->setPreferences(preferences.get());
        proxy->setMissionService(&missions);
        // Has to follow the links above: the kit buys upgrades, and those payments and cancelled
        // hint steps reach the fakes only if they are already set. A saved profile is not new and
        // skips this.
        if (giveKit && inventory->isNew()) {
            inventory->initialSetUp();
        }
    }
};

// Gtest makes a new fixture for each test, so each one starts with its own folder and tables.
class ProfileTest : public ::testing::Test {
protected:
    testing_support::TempFolder dir;
    Tables tables;

    // Each call builds a new set of services over the same folder; dropping one profile and
    // opening again plays the next run of the game.
    std::unique_ptr<Profile> open(bool giveKit = true) {
        return std::make_unique<Profile>(dir.path(), tables, giveKit);
    }
    // The store as it is on the device now.
    json onDisk() const { return platform::LocalStore::openAt(dir.path(), "Settings")->data(); }
    // Opens the file afresh, so it shows what was saved and not what a live profile holds in
    // memory. The result is a copy, empty if the store has no keys; indexing a missing key in it
    // gives null and leaves the file alone.
    json diskKeys() const {
        json record = onDisk();
        return record.contains("customSettings") ? record["customSettings"] : json::object();
    }
    // Writes a store file as an earlier run (or another device) left it.
    void seed(const json& keys, bool mute = false) const {
        // Replaces the whole file, including both parts of its record, so keys left out of the
        // seed are gone. Seed before open(), as the services load the store while they are built.
        dir.write("Settings.json", json{{"settingMute", mute}, {"customSettings", keys}}.dump());
    }
};

} // namespace profile_test
