// The whole game as a player meets it: the real binary, headless at 960x640, each run on its own
// seed, with the real data files, the local game service and the real store in a data folder of its
// own, driven only by taps and keys. The route is a chain of runs over the same folder, so the
// store carries from one to the next as it does between a player's sessions; each run starts at the
// splash. Every run's log must name the screens and pop-ups of its route in order and hold no error
// line; the store keys each run changes are checked after it; its last frame is kept as
// build/tests/playthrough/NN-name.png for review.
#include "support/Goldens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::HeadlessResult;
using testing_support::HeadlessRun;

// From the splash to the main menu, as every run but the first starts: the splash cut short,
// the title tapped.
const std::string TO_MENU_AGAIN = R"(2 tap 480 320
110 tap 480 320
)";

struct Leg {
    std::string name;
    int frames = 0;
    // The input script: the text, or with `scriptFile` a file of tests/app/playthrough/.
    std::string script;
    std::string scriptFile;
    std::uint64_t seed = 1;
    // The "Screen shown:" and "Pop-up shown:" names of the run, in order.
    std::vector<std::string> shown;
    // Store keys of Settings.json and the value each holds after the run: a text as it stands,
    // anything else as its JSON ("1", "[0,0,0,1]", "{\"crab\":1}").
    std::map<std::string, std::string> store;
    // Store lists and the entries each must hold, or must not hold, after the run.
    std::map<std::string, std::vector<std::string>> holds;
    std::map<std::string, std::vector<std::string>> lacks;
    // false: a device without the game service (the achievements are then the game's own
    // screen, not the service's).
    bool gameService = true;
    // The run ends with the back key taking the player out of the game before its last frame.
    bool quits = false;
};

// The first run's dive was found by tools/playthrough (its pilot taps as a player would: loot
// and chests on the screen, creatures in a clear line, otherwise a path down through the rock);
// its script names what every tap was for. docs/testing.md says how to find it again when a
// change moves the dive.
const std::vector<Leg>& legs() {
    static const std::vector<Leg> table = {
        {"first-dive-and-shops",
         4239,
         "",
         "01-first-dive-and-shops.script",
         69,
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.NewVersionPopUp", "menu.MainMenu",
          "menu.MissionCompletePopUp", "menu.ResultsScreen", "menu.ChooseShopScreen",
          "menu.SuitScreen", "menu.ChooseShopScreen", "menu.SuppliesScreen",
          "menu.ChooseShopScreen", "menu.UpgradeScreen", "menu.NotEnoughCoinsPopUp",
          "menu.ChooseShopScreen", "menu.ResultsScreen", "menu.MainMenu"},
         {{"DivesStarted", "1"},
          // The air ran out: a completed dive.
          {"DivesCompleted", "1"},
          {"AirUsed", "100"},
          {"BlocksMined", "19"},
          {"NormalChestsOpened", "3"},
          {"LootItemsCollected", "12"},
          // The harpoon's two hits, the two creatures they finished.
          {"PlayerNormalHits", "2"},
          {"CreaturesDefeated", R"({"coralfish":1,"tang":1})"},
          {"MissionsCompleted", "1"},
          // Its XP, though the pilot closed its pop-up as soon as OK answered.
          {"XpTotal", "70"},
          // 700 to start, 1,965 earned; the Wetsuit's 800, the air boost's 150, the super
          // boost's 600 and the drill level's 1,100 spent.
          {"CoinTotal", "15"},
          {"EquippedSuit", "Wetsuit"},
          {"AirBoostTotal", "1"},
          {"SuperBoostsTotal", "1"},
          {"DrillUpgradeLevel", "2"},
          // The air tank was refused.
          {"AirUpgradeLevel", "1"}},
         {{"SuitsUnlocked", {"Wetsuit"}},
          {"CollectedItems",
           {"Buried_Boot", "Buried_Sandal", "Buried_Wellington", "Buried_Flipper"}}},
         {}},
        {"super-boost-dive-and-sale",
         1780,
         TO_MENU_AGAIN + R"(# the super boost launched from the boat
330 tap 79 65
# paused deep down, the emergency supplies looked at and left, the dive ended
720 tap 903 39
770 tap 480 527
850 tap 110 48
900 tap 268 527
# the results, then the collection from their summary
1150 tap 825 560
1260 tap 735 493
# three taps on the crate to the right bring the completed Lost Footwear to the middle
1340 tap 808 300
1390 tap 808 300
1440 tap 808 300
# its sell button, the collector's offer taken, back to the results
1510 tap 838 575
1590 tap 610 518
1690 tap 93 52
)",
         "",
         1,
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.PauseScreen",
          "menu.EmergencyScreen", "menu.PauseScreen", "menu.ResultsScreen", "menu.CollectionScreen",
          "menu.SellCollectionPopUp", "menu.ResultsScreen"},
         {{"DivesStarted", "2"},
          // Ended from the pause screen with air left: not a completed dive.
          {"DivesCompleted", "1"},
          {"SuperBoostsTotal", "0"},
          {"SuperBoostsUsed", "1"},
          {"AirBoostTotal", "1"},
          {"EquippedSuit", "Wetsuit"},
          // Lost Footwear, the fourth collection, sold once.
          {"CollectionRatings", "[0,0,0,1]"},
          // 215 after the dive, and the sale's 313.
          {"CoinTotal", "528"}},
         {{"CollectedItems", {"Toy_Robot", "Shell_Nautilus"}}},
         // A sale takes the collection's pieces back.
         {{"CollectedItems",
           {"Buried_Boot", "Buried_Sandal", "Buried_Wellington", "Buried_Flipper"}}}},
        {"menus-and-cloud",
         1900,
         TO_MENU_AGAIN +
             R"(# the slide-out menu: missions, then the service's achievements list closed
330 tap 930 320
380 tap 810 267
460 tap 110 597
580 tap 810 363
660 tap 480 434
# its second page each time: profile, help (its page dragged on), credits, settings
700 tap 810 459
760 tap 810 171
850 tap 76 598
930 tap 810 459
990 tap 810 267
1070 drag 630 420 630 200 8
1110 tap 76 598
1190 tap 810 459
1250 tap 810 363
1350 tap 110 593
1430 tap 810 459
1490 tap 810 75
# a cloud save into a new slot, coin piles switched on, then the newest slot loaded: off again
1530 tap 780 202
1560 tap 480 278
1590 tap 508 212
1620 tap 780 276
1650 tap 400 278
# the back key: out of the settings, then out of the game from the main menu
1720 key back
1800 key back
)",
         "",
         1,
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.MissionsScreen",
          "menu.MainMenu", "menu.ProfileScreen", "menu.MainMenu", "menu.HelpScreen",
          "menu.MainMenu", "menu.CreditsScreen", "menu.MainMenu", "menu.SettingsScreen",
          "menu.MainMenu"},
         {{"ShipLoadEnabled", "false"}, {"DivesStarted", "2"}, {"CoinTotal", "528"}},
         {},
         {},
         true,
         true},
        {"achievements-without-the-service",
         640,
         TO_MENU_AGAIN + R"(330 tap 930 320
380 tap 810 363
460 tap 76 598
540 key back
)",
         "",
         1,
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.AchievementsScreen",
          "menu.MainMenu"},
         {{"DivesStarted", "2"}},
         {},
         {},
         false,
         true},
    };
    return table;
}

// Lines that only a fault writes.
const std::vector<std::string> ERROR_LINES = {
    "not registered", "FAILING SAFE", "not recognised", "made nothing",         "write failed",
    "not a clip",     "Alert:",       "missing",        "Input script bad line"};

std::vector<std::string> shownIn(const std::string& log) {
    std::vector<std::string> names;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        for (const std::string prefix : {"Screen shown: ", "Pop-up shown: "}) {
            if (line.rfind(prefix, 0) == 0) {
                names.push_back(line.substr(prefix.size()));
            }
        }
    }
    return names;
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The profile's keys, as Settings.json holds them; an empty object when it cannot be read.
nlohmann::json storeKeys(const std::filesystem::path& file) {
    const nlohmann::json all = nlohmann::json::parse(readAll(file), nullptr, false);
    if (all.is_discarded() || !all.contains("customSettings")) {
        return nlohmann::json::object();
    }
    return all["customSettings"];
}

// A key's value as the table writes it: a text as it stands, anything else as its JSON.
std::string storeValue(const nlohmann::json& keys, const std::string& key) {
    if (!keys.contains(key)) {
        return "<absent>";
    }
    const nlohmann::json& value = keys[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

bool listHolds(const nlohmann::json& keys, const std::string& key, const std::string& entry) {
    if (!keys.contains(key) || !keys[key].is_array()) {
        return false;
    }
    const nlohmann::json& list = keys[key];
    return std::find(list.begin(), list.end(), entry) != list.end();
}

struct Playthrough : ::testing::Test {
    std::filesystem::path dir;
    std::filesystem::path shots;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("saltvane_playthrough_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        shots = std::filesystem::path(SALTVANE_RUNTIME_DIR).parent_path() / "tests" / "playthrough";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Playthrough, TheWholeRouteByTapsAloneOverOneStore) {
    int index = 0;
    for (const Leg& leg : legs()) {
        ++index;
        SCOPED_TRACE("run " + std::to_string(index) + " " + leg.name);
        HeadlessRun run;
        run.frames = leg.frames;
        run.input = leg.scriptFile.empty()
                        ? leg.script
                        : readAll(std::filesystem::path(SALTVANE_SOURCE_DIR) / "tests" / "app" /
                                  "playthrough" / leg.scriptFile);
        ASSERT_FALSE(run.input.empty()) << leg.scriptFile;
        run.seed = leg.seed;
        run.gameService = leg.gameService;
        const HeadlessResult result = testing_support::runHeadless(run, dir);
        ASSERT_EQ(result.status, 0) << result.log;
        for (const std::string& fault : ERROR_LINES) {
            EXPECT_EQ(result.log.find(fault), std::string::npos) << fault << "\n" << result.log;
        }
        EXPECT_EQ(shownIn(result.log), leg.shown) << result.log;
        EXPECT_EQ(result.log.find("Headless run quit at frame") != std::string::npos, leg.quits)
            << result.log;
        const nlohmann::json store = storeKeys(result.dataHome / "Settings.json");
        for (const auto& [key, value] : leg.store) {
            EXPECT_EQ(storeValue(store, key), value) << key;
        }
        for (const auto& [key, entries] : leg.holds) {
            for (const std::string& entry : entries) {
                EXPECT_TRUE(listHolds(store, key, entry)) << key << " lacks " << entry;
            }
        }
        for (const auto& [key, entries] : leg.lacks) {
            for (const std::string& entry : entries) {
                EXPECT_FALSE(listHolds(store, key, entry)) << key << " holds " << entry;
            }
        }
        const std::string number = (index < 10 ? "0" : "") + std::to_string(index);
        std::filesystem::copy_file(result.screenshot, shots / (number + "-" + leg.name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
