// The whole game as a player meets it: the real binary, headless at 960x640, seed 1, with the
// real data files, the local game service and the real store in a data folder of its own, driven
// only by taps and keys. The route is a chain of runs over the same folder, so the store carries
// from one to the next as it does between a player's sessions; each run starts at the splash.
// Every run's log must name the screens and pop-ups of its route in order and hold no error
// line; the store keys each run changes are checked after it; its last frame is kept as
// build/tests/playthrough/NN-name.png for review.
#include "support/Goldens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::HeadlessResult;
using testing_support::HeadlessRun;

// From the splash to the main menu, as every run starts: the splash cut short, the new-version
// notice (a first start only) closed, the title tapped.
const std::string TO_MENU = R"(2 tap 480 320
110 tap 480 450
130 tap 480 320
)";
const std::string TO_MENU_AGAIN = R"(2 tap 480 320
110 tap 480 320
)";

struct Leg {
    std::string name;
    int frames = 0;
    std::string script;
    // The "Screen shown:" and "Pop-up shown:" names of the run, in order.
    std::vector<std::string> shown;
    // Store keys of Settings.json and the text each holds after the run.
    std::map<std::string, std::string> store;
    // false: a device without the game service (the achievements are then the game's own
    // screen, not the service's).
    bool gameService = true;
    // The run ends with the back key taking the player out of the game before its last frame.
    bool quits = false;
};

// A plain dive spent to its last breath: the diver swims one tile up and back down the open
// column he lands in (the view follows him, so the same two taps serve every turn), one tap
// every 40 frames from FIRST, a few more taps than the tank's hundred turns (the suit's own air
// gives some over); each of the captain's hints (half the air gone; air running out with an
// air boost in the tray), which pause the dive after the tap HINTS names, is closed by its OK.
std::string swimUntilAirRunsOut(int first, const std::vector<int>& hints) {
    std::ostringstream out;
    int frame = first;
    for (int tap = 1; tap <= 108; ++tap) {
        out << frame << (tap % 2 == 1 ? " tap 480 180\n" : " tap 480 366\n");
        frame += 40;
        if (std::find(hints.begin(), hints.end(), tap) != hints.end()) {
            out << frame - 10 << " tap 800 364\n";
            frame += 40;
        }
    }
    return out.str();
}

const std::vector<Leg>& legs() {
    static const std::vector<Leg> table = {
        {"first-dive-and-shops",
         2300,
         TO_MENU + R"(# a plain dive: the sea tapped, the captain's welcome read through NEXT and OK
340 tap 300 500
565 tap 790 364
600 tap 800 364
# the block under the diver drilled twice, then a tapped path through the water below
630 tap 480 366
700 tap 480 366
760 tap 390 550
# paused and ended
860 tap 903 39
905 tap 268 527
# the results' earnings, then their summary, then the shop hub
1150 tap 825 560
1260 tap 735 395
# the suit shop: the owned Shipwrecked suit chosen and equipped, back to the hub
1330 tap 300 220
1420 tap 225 175
1440 tap 760 572
1470 tap 99 41
# the supplies shop: an air boost bought, then a super boost with the rest of the coins
1540 tap 660 400
1630 tap 765 517
1680 tap 89 465
1700 tap 765 517
1750 tap 102 601
# the upgrade shop: a drill level is too dear, the pop-up says so
1820 tap 300 400
1900 tap 480 500
1945 tap 480 470
1975 tap 102 603
# back through the hub and the results to the main menu
2045 tap 110 588
2120 tap 735 572
)",
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.NewVersionPopUp", "menu.MainMenu",
          "menu.PauseScreen", "menu.ResultsScreen", "menu.ChooseShopScreen", "menu.SuitScreen",
          "menu.ChooseShopScreen", "menu.SuppliesScreen", "menu.ChooseShopScreen",
          "menu.UpgradeScreen", "menu.NotEnoughCoinsPopUp", "menu.ChooseShopScreen",
          "menu.ResultsScreen", "menu.MainMenu"},
         {{"DivesStarted", "1"},
          // Ended from the pause screen with air left: not a completed dive.
          {"DivesCompleted", "0"},
          // 700 to start, 100 earned, 150 and 600 spent.
          {"CoinTotal", "50"},
          {"EquippedSuit", "Shipwrecked"},
          {"AirBoostTotal", "1"},
          {"SuperBoostsTotal", "1"}}},
        {"super-boost-dive-and-collection",
         1380,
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
)",
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.PauseScreen",
          "menu.EmergencyScreen", "menu.PauseScreen", "menu.ResultsScreen",
          "menu.CollectionScreen"},
         {{"DivesStarted", "2"},
          {"DivesCompleted", "0"},
          {"SuperBoostsTotal", "0"},
          {"SuperBoostsUsed", "1"},
          {"AirBoostTotal", "1"},
          {"EquippedSuit", "Shipwrecked"},
          {"CoinTotal", "250"}}},
        {"menus-and-cloud",
         1900,
         TO_MENU_AGAIN +
             R"(# the slide-out menu: missions, then the service's achievements list closed
330 tap 930 320
380 tap 810 267
460 tap 110 597
580 tap 810 363
660 tap 480 366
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
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.MissionsScreen",
          "menu.MainMenu", "menu.ProfileScreen", "menu.MainMenu", "menu.HelpScreen",
          "menu.MainMenu", "menu.CreditsScreen", "menu.MainMenu", "menu.SettingsScreen",
          "menu.MainMenu"},
         {{"ShipLoadEnabled", "false"}, {"DivesStarted", "2"}, {"CoinTotal", "250"}},
         true,
         true},
        {"achievements-without-the-service",
         640,
         TO_MENU_AGAIN + R"(330 tap 930 320
380 tap 810 363
460 tap 76 598
540 key back
)",
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.AchievementsScreen",
          "menu.MainMenu"},
         {{"DivesStarted", "2"}},
         false,
         true},
        {"air-runs-out",
         5400,
         TO_MENU_AGAIN + "# a plain dive, the sea tapped\n330 tap 300 500\n" +
             swimUntilAirRunsOut(640, {53, 96}),
         {"menu.DeveloperScreen", "menu.TitleScreen", "menu.MainMenu", "menu.ResultsScreen"},
         // The only dive of the route that counts as completed: its air ran out.
         {{"DivesStarted", "3"}, {"DivesCompleted", "1"}, {"CoinTotal", "350"}}},
    };
    return table;
}

// Lines that only a fault writes.
const std::vector<std::string> ERROR_LINES = {
    "not registered", "FAILING SAFE",         "not recognised", "Screen call not built yet",
    "made nothing",   "write failed",         "not a clip",     "Alert:",
    "missing",        "Input script bad line"};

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

// The text a store key holds, as the store writes a plain value: "KEY": "VALUE".
std::string storeValue(const std::string& store, const std::string& key) {
    std::smatch m;
    const std::regex pattern("\"" + key + "\": \"([^\"]*)\"");
    return std::regex_search(store, m, pattern) ? m[1].str() : std::string("<absent>");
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
        run.input = leg.script;
        run.gameService = leg.gameService;
        const HeadlessResult result = testing_support::runHeadless(run, dir);
        ASSERT_EQ(result.status, 0) << result.log;
        for (const std::string& fault : ERROR_LINES) {
            EXPECT_EQ(result.log.find(fault), std::string::npos) << fault << "\n" << result.log;
        }
        EXPECT_EQ(shownIn(result.log), leg.shown) << result.log;
        EXPECT_EQ(result.log.find("Headless run quit at frame") != std::string::npos, leg.quits)
            << result.log;
        const std::string store = readAll(result.dataHome / "Settings.json");
        for (const auto& [key, value] : leg.store) {
            EXPECT_EQ(storeValue(store, key), value) << key;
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
