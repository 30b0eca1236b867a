// The progress services against the game's own data files: every achievement the statistics
// name exists, and every mission goal follows a statistic that is reported, in a known way.
#include "ProgressHarness.h"

#include "game/data/CollectionsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/UpgradesData.h"
#include "platform/files/AppFiles.h"

#include <algorithm>
#include <map>

using namespace progress_test;
using utils::PlayerStats;

namespace {

std::optional<std::vector<std::uint8_t>> readInstalled(const std::string& name) {
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    platform::TraceCapture quiet;
    return platform::readAppFile(name);
}

TEST(ProgressRealData, EveryAchievementTheStatisticsReportIsInTheTable) {
    auto file = readInstalled("achievements.fi");
    if (!file) {
        GTEST_SKIP() << "the data files are not in the installation folder yet";
    }
    game::AchievementsData table(*file);
    testing_support::TempFolder dir;
    vorn::framework::SaveSettings settings(platform::LocalStore::openAt(dir.path(), "Settings"),
                                           "Settings", [] { return std::int64_t{0}; });
    utils::SaveProxy proxy(settings);
    utils::AchievementManager achievements(proxy, &table);
    PlayerStats stats(proxy);
    stats.setAchievements(&achievements);

    platform::TraceCapture trace;
    stats.startDive();
    stats.setDepth(600);
    stats.depthEntered(1);
    for (const char* location : {"85", "95"}) {
        stats.foundLocation(location, 200);
    }
    stats.defeatedCreature("crab", 1);
    for (int i = 0; i < 5; ++i) {
        stats.defeatedByCreature("shark");
    }
    stats.reportPearlCollected();
    stats.reportPearlCollected(true);
    stats.reportCollectableFound("Royal_KingCrown");
    stats.reportAirBoostersUsed();
    stats.reportMineDetonated();
    stats.reportCoinsSpent(10);
    stats.reportSuperBoostUsed();
    stats.reportSeagullExploded();
    stats.reportAllAirUsed();
    stats.endDive();
    EXPECT_FALSE(trace.contains("Achievement id not found")) << [&] {
        std::string all;
        for (const std::string& line : trace.lines()) {
            all += line + "\n";
        }
        return all;
    }();
    // The rank achievements come first: one per rank after the first.
    if (auto ranksFile = readInstalled("ranks.fi")) {
        game::RanksData ranks(*ranksFile);
        EXPECT_GE(table.highestId, ranks.count - 1);
    }
}

TEST(ProgressRealData, EveryMissionGoalFollowsAReportedStatistic) {
    auto file = readInstalled("missions.fi");
    if (!file) {
        GTEST_SKIP() << "the data files are not in the installation folder yet";
    }
    game::MissionsData table(*file);
    const auto& names = utils::MissionManager::statisticNames();
    const std::vector<std::string> types = {"overall", "dive", "accumulated"};
    const std::vector<std::string> difficulties = {"easy", "hard", "pro"};
    int missions = 0;
    for (std::size_t id = 1; id < table.lookUp.size(); ++id) {
        const game::MissionRecord* record = table.getParamsById(static_cast<std::int32_t>(id));
        if (!record) {
            continue;
        }
        ++missions;
        SCOPED_TRACE("mission " + std::to_string(id));
        EXPECT_NE(std::find(difficulties.begin(), difficulties.end(), record->text("difficulty")),
                  difficulties.end());
        EXPECT_GE(record->goalCount, 1);
        for (const auto& [goalId, goal] : record->goals) {
            auto type = goal.find("type");
            ASSERT_NE(type, goal.end());
            EXPECT_NE(std::find(types.begin(), types.end(), type->second), types.end());
            for (const std::string& name : utils::SavedValue::split([&] {
                     std::string text = goal.at("statName");
                     std::replace(text.begin(), text.end(), '|', ',');
                     return text;
                 }())) {
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            }
        }
    }
    EXPECT_GT(missions, 3) << "more missions than slots, so draws never run dry";
}

// What each mission of the game counts, by id: 'D' only what one dive achieves (its goals start
// again at every dive), 'O' a lifetime total or record, including what came before the mission
// was drawn, 'A' what is done while the mission is held, across dives. A mission says "in one
// dive" exactly when it is a one-dive mission, so the player is never told a goal that the
// counting does not follow.
TEST(ProgressRealData, EveryMissionSaysInOneDiveExactlyWhenItCountsOneDive) {
    auto file = readInstalled("missions.fi");
    if (!file) {
        GTEST_SKIP() << "the data files are not in the installation folder yet";
    }
    game::MissionsData table(*file);
    const std::string kinds = std::string("OOOAAAADAA") + // missions 1 to 10
                              "AAOAADDADA" +              // 11 to 20
                              "AAAAAAAAAA" +              // 21 to 30
                              "AAADAAAAOA" +              // 31 to 40
                              "AOAAAAADA";                // 41 to 49
    const std::map<char, std::string> goalType = {
        {'D', "dive"}, {'O', "overall"}, {'A', "accumulated"}};
    std::size_t seen = 0;
    for (std::size_t id = 1; id < table.lookUp.size(); ++id) {
        const game::MissionRecord* record = table.getParamsById(static_cast<std::int32_t>(id));
        if (!record) {
            continue;
        }
        ++seen;
        SCOPED_TRACE("mission " + std::to_string(id) + ": " + record->text("description"));
        ASSERT_LE(id, kinds.size()) << "a mission this test does not know yet";
        const char kind = kinds[id - 1];
        for (const auto& [goalId, goal] : record->goals) {
            EXPECT_EQ(goal.at("type"), goalType.at(kind)) << "goal " << goalId;
        }
        const bool saysOneDive =
            record->text("description").find("in one dive") != std::string::npos;
        EXPECT_EQ(saysOneDive, kind == 'D');
    }
    EXPECT_EQ(seen, 49u);
}

} // namespace

namespace {

// The starting kit buys the first upgrade levels, which drops the upgrading hint for good; the
// classic ship that the pearls unlock is in the game's ships table.
TEST(ProgressRealData, TheStartingKitCompletesTheUpgradingHint) {
    auto suits = readInstalled("suits.fi");
    auto ships = readInstalled("ships.fi");
    auto upgrades = readInstalled("upgrades.fi");
    auto supplies = readInstalled("supplies.fi");
    auto collections = readInstalled("collections.fi");
    auto ranks = readInstalled("ranks.fi");
    if (!suits || !ships || !upgrades || !supplies || !collections || !ranks) {
        GTEST_SKIP() << "the data files are not in the installation folder yet";
    }
    game::SuitsData suitsTable(*suits);
    game::ShipsData shipsTable(*ships);
    game::UpgradesData upgradesTable(*upgrades);
    game::SuppliesData suppliesTable(*supplies);
    game::CollectionsData collectionsTable(*collections);
    game::RanksData ranksTable(*ranks);
    testing_support::TempFolder dir;
    vorn::framework::SaveSettings settings(platform::LocalStore::openAt(dir.path(), "Settings"),
                                           "Settings", [] { return std::int64_t{0}; });
    utils::SaveProxy proxy(settings);
    utils::TutorialManager tutorial(proxy);
    utils::InventoryManager inventory(proxy, {&suitsTable, &shipsTable, &upgradesTable,
                                              &suppliesTable, &collectionsTable, &ranksTable});
    inventory.setHintStepReporter(&tutorial);
    ASSERT_TRUE(inventory.isNew());
    inventory.initialSetUp();
    EXPECT_TRUE(tutorial.isStepCompleted(utils::TutorialManager::UPGRADES));
    EXPECT_NE(shipsTable.getParamsByIconName(PlayerStats::RETRO_SHIP), nullptr);
}

} // namespace
