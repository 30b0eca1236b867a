// Achievement progress: the cap, one completion with its points and event, lowering before
// completion, the rank achievements of the sync, unlocks only while signed in, and the saved list.
#include "ProgressHarness.h"

#include "platform/trace/Trace.h"

#include <cmath>

using namespace progress_test;

namespace {

// Checks how achievement progress is stored, completed, scored and unlocked. Each test opens a
// World on its Tables, moves progress directly or through the inventory's rank, and reads the
// outcome from the achievements object, the recorded events, the service or the settings. Progress
// and points change whether or not the player is signed in, while unlocks reach the service only
// when signed in. Seeded values have to be in place before the World is opened.
class Achievements : public ProgressTest {};

TEST_F(Achievements, OneCompletionStoresAHundredCountsItsPointsAndSendsOneEvent) {
    Tables tables;
    auto world = open(tables);
    auto& a = *world->achievements;
    int id = a.getIdByName("Last_Gasp");
    // The first call is capped from 150 to 100 and completes the achievement. The repeat must add
    // no event or points, and the 20 must not lower a completed one.
    a.setAchievementProgress(id, 150);
    a.setAchievementProgress(id, 150);
    a.setAchievementProgress(id, 20);
    EXPECT_DOUBLE_EQ(a.getAchievementProgress(id), 100);
    EXPECT_EQ(world->achievementEvents, std::vector<int>{id});
    // In these tables an achievement is worth five times its id.
    EXPECT_EQ(a.achievementPoints(), id * 5);
    EXPECT_EQ(a.achievementsEarned(), 1);
    // Fourteen entries of "0," take 28 characters, so the cut at 30 ends inside the fifteenth
    // entry, after the first two digits of 100.
    EXPECT_EQ(world->settings->getValue("AchievementsProgress")->substr(0, 30),
              "0,0,0,0,0,0,0,0,0,0,0,0,0,0,10");
}

TEST_F(Achievements, ProgressMayGoDownUntilComplete) {
    Tables tables;
    auto world = open(tables);
    auto& a = *world->achievements;
    int id = a.getIdByName("Oceanographer");
    a.setAchievementProgress(id, 50);
    a.setAchievementProgress(id, 40);
    EXPECT_DOUBLE_EQ(a.getAchievementProgress(id), 40);
    // Comparisons with NaN are false, so range checks alone may let it through. The call must
    // leave the 40 as it was.
    a.setAchievementProgress(id, std::nan(""));
    EXPECT_DOUBLE_EQ(a.getAchievementProgress(id), 40);
    // Ids run from 1 to the table's length. Writes just outside either end are ignored, and reads
    // there give -1.
    a.setAchievementProgress(-1, 100);
    a.setAchievementProgress(0, 100);
    a.setAchievementProgress(static_cast<int>(LINK_NAMES.size()) + 1, 100);
    EXPECT_TRUE(world->achievementEvents.empty());
    EXPECT_EQ(a.getAchievementProgress(0), -1);
    EXPECT_EQ(a.getAchievementProgress(static_cast<int>(LINK_NAMES.size()) + 1), -1);
}

TEST_F(Achievements, TheSyncCompletesTheRanksReachedAndUnlocksOnlyWhileSignedIn) {
    Tables tables;
    auto world = open(tables);
    EXPECT_FALSE(world->achievements->forceGCSync()) << "rank 1, not signed in";
    EXPECT_TRUE(world->achievementEvents.empty());

    // Three lots of 1000 XP lift the rank from 1 to 4.
    for (int step = 0; step < 3; ++step) {
        world->inventory->addXp(1000);
    }
    ASSERT_EQ(world->inventory->rank(), 4);
    // Drops the events sent during the climb, so that the list starts empty for the sync.
    world->achievementEvents.clear();
    EXPECT_FALSE(world->achievements->forceGCSync());
    // Ids 1 to 3 belong to ranks 2 to 4. They complete even though the sync returned false for
    // want of a sign-in.
    for (int id = 1; id <= 3; ++id) {
        EXPECT_DOUBLE_EQ(world->achievements->getAchievementProgress(id), 100) << id;
    }
    EXPECT_EQ(world->achievements->achievementPoints(), 5 + 10 + 15);
    EXPECT_TRUE(world->service.unlockedAchievements().empty());

    world->service.setSignedIn(true);
    world->achievements->setAchievementProgress(world->achievements->getIdByName("Hi_Dad"), 100);
    EXPECT_EQ(world->service.unlockedAchievements(), std::vector<std::string>{"g_Hi_Dad"});
    EXPECT_TRUE(world->achievements->forceGCSync());
    // The service's list accumulates. Hi_Dad was unlocked on completion, then the sync sends each
    // completed achievement in id order, so Hi_Dad, id 6, appears a second time.
    EXPECT_EQ(
        world->service.unlockedAchievements(),
        (std::vector<std::string>{"g_Hi_Dad", "g_Rank_2", "g_Rank_3", "g_Rank_4", "g_Hi_Dad"}));
    // Sending an unlock again pays no points again: 30 for the ranks and 30 for Hi_Dad.
    EXPECT_EQ(world->achievements->achievementPoints(), 5 + 10 + 15 + 6 * 5);
}

TEST_F(Achievements, AnUnknownLinkNameGivesMinusOneAndItsTraceLine) {
    Tables tables;
    auto world = open(tables);
    platform::TraceCapture trace;
    EXPECT_EQ(world->achievements->getIdByName("Walk_the_plank"), -1);
    EXPECT_TRUE(trace.contains("Achievement id not found for name: Walk_the_plank"));
    // A missing reference is an empty optional, whereas a missing name is -1; both leave a trace
    // line.
    EXPECT_EQ(world->achievements->getGoogleRefById(99), std::nullopt);
    EXPECT_TRUE(trace.contains("Achievement Google ref not found for id: 99"));
    EXPECT_EQ(world->achievements->getGoogleRefById(6), "g_Hi_Dad");
}

TEST_F(Achievements, TheSavedListIsPaddedToTheTableAndKeepsFractions) {
    // head holds the first entries expected after loading. Points are worked out from completed
    // entries: in "5.5,100,0" only id 2 counts, giving 10. Unreadable text such as "abc" loads as
    // 0 without shifting its neighbours.
    struct Case {
        json stored;
        std::vector<double> head;
        int points;
    };
    const Case cases[] = {
        {"5.5,100,0", {5.5, 100, 0, 0}, 10},
        {"", {0, 0, 0}, 0},
        {"abc,100", {0, 100, 0}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        seed({{"AchievementsProgress", c.stored}});
        Tables tables;
        auto world = open(tables);
        const std::vector<double>& list = world->achievements->progressList();
        ASSERT_EQ(list.size(), LINK_NAMES.size());
        for (std::size_t i = 0; i < c.head.size(); ++i) {
            EXPECT_DOUBLE_EQ(list[i], c.head[i]) << i;
        }
        EXPECT_EQ(world->achievements->achievementPoints(), c.points);
    }
    seed({{"AchievementsProgress", "5.5"}});
    Tables tables;
    auto world = open(tables);
    // Changes the second entry of a one-entry saved list, so the new World must find both the old
    // fraction and the new one.
    world->achievements->setAchievementProgress(2, 12.25);
    world->settings->forceUpdate(); // the cached value reaches the device with the next write
    auto again = open(tables);
    EXPECT_DOUBLE_EQ(again->achievements->getAchievementProgress(1), 5.5);
    EXPECT_DOUBLE_EQ(again->achievements->getAchievementProgress(2), 12.25);
}

} // namespace
