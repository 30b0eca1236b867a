// The progress services (statistics, achievements, hint steps, missions) wired as the hub wires
// them, over a real store file in a temporary folder and small tables encoded through the real
// data-file encoder; a fake game service, a recording dive and a scripted random stream.
#pragma once

#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "game/data/AchievementsData.h"
#include "game/data/MissionsData.h"
#include "game/data/RanksData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "platform/TempFolder.h"
#include "platform/events/EventDispatcher.h"
#include "platform/gameservice/FakeGameService.h"
#include "platform/random/RandomStream.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementEvent.h"
#include "utils/AchievementManager.h"
#include "utils/DiveLink.h"
#include "utils/InventoryManager.h"
#include "utils/MissionEvent.h"
#include "utils/MissionManager.h"
#include "utils/PlayerStats.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "utils/TutorialEvent.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/SaveSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace progress_test {

using json = nlohmann::json;

// Parses the text into a node tree and encodes that, so the tables under test are built from the
// same binary form as real data files. Failures are recorded with EXPECT, since the function
// returns a value, and the caller still gets whatever bytes there are.
inline std::vector<std::uint8_t> encodeXml(const std::string& xml, const std::string& name) {
    fastinfoset::XmlNode root;
    fastinfoset::XmlTextReader reader;
    EXPECT_TRUE(reader.parse(xml, name, root)) << reader.error();
    fastinfoset::FastInfosetEncoder encoder;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encoder.encode(root, name, bytes)) << encoder.error();
    return bytes;
}

// Every link name the statistics report, after the three rank achievements (ids 1 to 3).
inline const std::vector<std::string> LINK_NAMES = {"Rank_2",
                                                    "Rank_3",
                                                    "Rank_4",
                                                    "Out_of_your_depth",
                                                    "Oceanographer",
                                                    "Hi_Dad",
                                                    "Bad_On_Porpoise",
                                                    "Sashimi_Supper",
                                                    "Serial_Kriller",
                                                    "Swimming_with_the_fishes",
                                                    "Pacifishtic",
                                                    "Pearl_Hunter",
                                                    "Master_Pearl_Hunter",
                                                    "Coronation",
                                                    "Last_Gasp",
                                                    "Splashed_the_cash",
                                                    "First_Plunge",
                                                    "Adrenaline_Junkie",
                                                    "Business_is_booming",
                                                    "Bird_Spotting"};

// Points: id times 5, so each completion's points are told apart.
inline std::string achievementsXml() {
    std::string xml = "<achievements>";
    // The id is the position plus one: Rank_2 gets id 1, and Out_of_your_depth, the fourth, gets
    // id 4 and 20 points. Moving a name in LINK_NAMES therefore changes the ids and points that
    // tests rely on. The first three places must stay with the ranks, as rank r completes id r -
    // 1.
    for (std::size_t i = 0; i < LINK_NAMES.size(); ++i) {
        std::string id = std::to_string(i + 1);
        xml += "<achievement id=\"" + id + "\"><name>A" + id + "</name><linkName>" + LINK_NAMES[i] +
               "</linkName><googleId>g_" + LINK_NAMES[i] + "</googleId><appleGameCenterPoints>" +
               std::to_string((i + 1) * 5) + "</appleGameCenterPoints></achievement>";
    }
    return xml + "</achievements>";
}

// Four ranks, to match the three rank achievements at the head of LINK_NAMES. A rank added here
// would claim id 4, which belongs to an achievement reported by name.
inline const char* RANKS_XML = R"(<data>
<rank id="1"><name>Cadet</name><xpRequired>0</xpRequired><reward>None</reward></rank>
<rank id="2"><name>Diver</name><xpRequired>100</xpRequired><reward>None</reward></rank>
<rank id="3"><name>Captain</name><xpRequired>300</xpRequired><reward>None</reward></rank>
<rank id="4"><name>Admiral</name><xpRequired>1000</xpRequired><reward>None</reward></rank>
</data>)";

inline const char* SUITS_XML = R"(<data>
<suit id="1"><name>Pants</name><cost>0</cost><iconName>Pants</iconName><locked>false</locked></suit>
<suit id="2"><name>Cthulhu</name><cost>0</cost><iconName>Cthulhu</iconName><locked>false</locked></suit>
<suit id="3"><name>Queenie</name><cost>0</cost><iconName>Queenie</iconName><locked>false</locked></suit>
</data>)";

// Classic is the one locked entry among these ships and suits, so a reward of UnlockShip:Classic
// has a visible effect.
inline const char* SHIPS_XML = R"(<data>
<ship id="1"><name>Wave</name><cost>0</cost><iconName>Wave</iconName><locked>false</locked><perk><name>noEffect</name></perk></ship>
<ship id="2"><name>Classic</name><cost>0</cost><iconName>Classic</iconName><locked>true</locked><perk><name>noEffect</name></perk></ship>
</data>)";

// One goal of a mission table written for a test.
struct Goal {
    std::string statName;
    std::string statParam; // empty: no parameter element
    int target;
    std::string type;
};
struct Mission {
    // Also the source of the mission's other texts: mission 3 is named M3, with description D3,
    // icon I3 and a reward of 30 XP.
    int id;
    std::string difficulty;
    std::vector<Goal> goals;
};

inline std::string missionsXml(const std::vector<Mission>& missions) {
    std::string xml = "<missions>";
    for (const Mission& m : missions) {
        std::string id = std::to_string(m.id);
        // Strings go into the XML as they are, without escaping, so a test's difficulty, stat
        // names and types must not contain characters such as & or <.
        xml += "<mission id=\"" + id + "\"><name>M" + id + "</name><description>D" + id +
               "</description><icon>I" + id + "</icon><xpReward>" + std::to_string(m.id * 10) +
               "</xpReward><difficulty>" + m.difficulty + "</difficulty>";
        // Goal ids start again at 1 in each mission and follow the order of the list.
        int g = 1;
        for (const Goal& goal : m.goals) {
            xml += "<goal id=\"" + std::to_string(g++) + "\"><statName>" + goal.statName +
                   "</statName>";
            // The element is left out altogether, which is not the same input as an empty one.
            if (!goal.statParam.empty()) {
                xml += "<statParam>" + goal.statParam + "</statParam>";
            }
            xml += "<targetValue>" + std::to_string(goal.target) + "</targetValue><type>" +
                   goal.type + "</type></goal>";
        }
        xml += "</mission>";
    }
    return xml + "</missions>";
}

// A table of easy, hard and pro missions on turns, enough that draws never run dry.
inline std::vector<Mission> plentyOfMissions() {
    std::vector<Mission> list;
    const char* kinds[] = {"easy", "hard", "pro"};
    for (int id = 1; id <= 12; ++id) {
        // The remainder picks the kind: ids 1, 4, 7 and 10 are easy, 2, 5, 8 and 11 hard, 3, 6, 9
        // and 12 pro, four of each. Every mission has a single goal.
        list.push_back({id, kinds[(id - 1) % 3], {{"duration", "", 1000, "accumulated"}}});
    }
    return list;
}

// The running dive as the services see it; rewards are granted at once, as the dive does.
struct FakeDive : utils::DiveLink {
    // By default a dive is under way and not complete, before any call to beginDive. A test that
    // needs another state sets these two flags itself.
    bool running = true;
    bool complete = false;
    // Not owned. World points it at its own inventory; while it is null, rewards are recorded but
    // not granted.
    utils::InventoryManager* inventory = nullptr;
    std::vector<std::string> rewards;
    bool isDiveRunning() const override { return running; }
    bool isDiveComplete() const override { return complete; }
    void pauseDive() override {}
    void giveReward(const std::string& reward) override {
        // Every reward is recorded, in order, whether or not it is one that is granted below.
        rewards.push_back(reward);
        // The prefix is 11 characters long, so "UnlockShip:Classic" passes "Classic" on. The
        // number must change along with the prefix.
        if (inventory && reward.rfind("UnlockShip:", 0) == 0) {
            inventory->unlockShip(reward.substr(11));
        }
    }
    void showCollectionPopUp(const std::string&) override {}
    void showAllCollectionsCompletePopUp() override {}
};

// World hands the addresses of these tables to its services, so a Tables object has to outlive
// each World opened on it.
struct Tables {
    game::AchievementsData achievements{encodeXml(achievementsXml(), "achievements.xml")};
    game::RanksData ranks{encodeXml(RANKS_XML, "ranks.xml")};
    game::SuitsData suits{encodeXml(SUITS_XML, "suits.xml")};
    game::ShipsData ships{encodeXml(SHIPS_XML, "ships.xml")};
    std::unique_ptr<game::MissionsData> missions;

    // Each table is encoded and parsed anew for every object. Only the missions can be chosen by
    // the test; the other tables are the same each time.
    explicit Tables(const std::vector<Mission>& missionList = plentyOfMissions())
        : missions(std::make_unique<game::MissionsData>(
              encodeXml(missionsXml(missionList), "missions.xml"))) {}
};

// The services over one store file, in start-up order, each joined to those it feeds.
struct World {
    // Members are built from the top down in the constructor and destroyed in reverse: the
    // services are built on proxy and proxy on settings, so each goes before the one it was built
    // on.
    std::unique_ptr<vorn::framework::SaveSettings> settings;
    std::unique_ptr<utils::SaveProxy> proxy;
    std::unique_ptr<utils::AchievementManager> achievements;
    std::unique_ptr<utils::TutorialManager> tutorial;
    std::unique_ptr<utils::InventoryManager> inventory;
    std::unique_ptr<utils::PlayerStats> stats;
    std::unique_ptr<utils::MissionManager> missions;
    platform::FakeGameService service;
    FakeDive dive;
    platform::ListenerScope scope;
    // These four lists record what the services sent out, in order, for a test to compare. A hint
    // entry pairs the radio message id with the location id.
    std::vector<utils::MissionEvent::MissionIds> missionEvents;
    std::vector<int> achievementEvents;
    std::vector<std::pair<std::string, int>> hintEvents;
    std::vector<std::string> sounds;

    // The random stream and the tables are kept by address and must outlive this object. A second
    // World on the same folder opens the same store, which is how a test can look at what a
    // restart finds.
    World(const std::filesystem::path& folder, const Tables& tables,
          platform::RandomStream& random) {
        settings = std::make_unique<vorn::framework::SaveSettings>(
            platform::LocalStore::openAt(folder, "Settings"), "Settings",
            [] { return std::int64_t{0}; });
        proxy = std::make_unique<utils::SaveProxy>(*settings);
        achievements = std::make_unique<utils::AchievementManager>(*proxy, &tables.achievements);
        tutorial = std::make_unique<utils::TutorialManager>(*proxy);
        utils::InventoryTables inventoryTables;
        inventoryTables.suits = &tables.suits;
        inventoryTables.ships = &tables.ships;
        inventoryTables.ranks = &tables.ranks;
        inventory = std::make_unique<utils::InventoryManager>(*proxy, inventoryTables);
        stats = std::make_unique<utils::PlayerStats>(*proxy);
        missions = std::make_unique<utils::MissionManager>(*proxy, tables.missions.get(), &random);

        // The same link goes to the achievements and the statistics, so what both report ends up
        // in the one fake service.
        utils::GameServiceLink link{&service, {}};
        achievements->setGameService(link);
        // The services refer to each other in circles, as achievements and inventory do here, so
        // they cannot all be passed to constructors. Everything is created first and joined
        // afterwards.
        achievements->setInventory(inventory.get());
        inventory->setAchievementReporter(achievements.get());
        inventory->setStatsReporter(stats.get());
        inventory->setHintStepReporter(tutorial.get());
        tutorial->setDiveLink(&dive);
        tutorial->setStats(stats.get());
        stats->setMissions(missions.get());
        stats->setAchievements(achievements.get());
        stats->setTutorial(tutorial.get());
        stats->setInventory(inventory.get());
        stats->setDiveLink(&dive);
        stats->setGameService(link);
        stats->setRandom(&random);
        // This and the listeners below capture this, and the services hold the addresses of
        // service and dive, so a World must stay where it was built. ProgressTest::open creates it
        // on the heap for that.
        stats->setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
        dive.inventory = inventory.get();
        proxy->setAchievementService(achievements.get());
        proxy->setStatisticsService(stats.get());
        proxy->setHintStepService(tutorial.get());
        proxy->setInventory(inventory.get());
        proxy->setMissionService(missions.get());

        // The listeners are added last, so an event sent while the services were being built or
        // joined is not in the lists.
        missions->addEventListener(
            utils::MissionEvent::COMPLETE,
            [this](platform::Event& e) {
                // The cast relies on the COMPLETE type being sent only with a MissionEvent. The
                // ids are copied out, as the event is just borrowed for the call.
                missionEvents.push_back(static_cast<utils::MissionEvent&>(e).missionIds);
            },
            scope);
        achievements->addEventListener(
            utils::AchievementEvent::COMPLETE,
            [this](platform::Event& e) {
                achievementEvents.push_back(static_cast<utils::AchievementEvent&>(e).id);
            },
            scope);
        tutorial->addEventListener(
            utils::TutorialEvent::STEP_TRIGGERED,
            [this](platform::Event& e) {
                auto& hint = static_cast<utils::TutorialEvent&>(e);
                hintEvents.emplace_back(hint.radioMessageId, hint.locationId);
            },
            scope);
    }

    double progressOf(const std::string& linkName) {
        // The manager works by id, so the link name is turned into one first. Use a name from
        // LINK_NAMES.
        return achievements->getAchievementProgress(achievements->getIdByName(linkName));
    }
    // A dive as the hub runs it: the hint steps' and the statistics' starts.
    void beginDive() {
        // Hint steps start before the statistics, which hold a pointer to them and so find them
        // already started. The flags of the fake dive are not touched.
        tutorial->startDive();
        stats->startDive();
    }
    void turns(int n) {
        for (int i = 0; i < n; ++i) {
            stats->reportTurnComplete();
        }
    }
};

// The test framework makes a new fixture for each test, so each begins with its own folder and
// with the random stream at its start.
class ProgressTest : public ::testing::Test {
protected:
    testing_support::TempFolder dir;
    // Shared by every World that one test opens: a second one goes on drawing where the first
    // stopped and does not repeat its numbers.
    platform::RandomStream random{7};

    std::unique_ptr<World> open(const Tables& tables) {
        return std::make_unique<World>(dir.path(), tables, random);
    }
    json onDisk() const {
        // Opens the store afresh from the folder, so a test sees what has reached the file and not
        // what a World still holds in memory. Before anything is stored the result is an empty
        // object, which can be searched like a filled one.
        json record = platform::LocalStore::openAt(dir.path(), "Settings")->data();
        return record.contains("customSettings") ? record["customSettings"] : json::object();
    }
    // A store as an earlier run of this version left it (older saves lose their mission and
    // achievement keys to the format upgrade).
    void seed(json keys) const {
        // Replaces any version the caller passed; keys is a copy, so the caller's object is
        // unchanged. Call seed before open, because World opens the store in its constructor.
        keys["SaveFormatVersion"] = "2.5";
        dir.write("Settings.json", json{{"settingMute", false}, {"customSettings", keys}}.dump());
    }
};

} // namespace progress_test
