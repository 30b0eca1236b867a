// The progress services through the whole-profile operations: a cloud import reloads them all
// from the payload, a reset starts them from nothing; and their events copy themselves whole.
#include "ProgressHarness.h"

using namespace progress_test;
using utils::PlayerStats;

namespace {

class ProgressLifeCycle : public ProgressTest {};

// The source profile lives in its own folder and reaches the second world only through the
// payload. That world is already open when the import runs, so its services hold state of their
// own that must be replaced. The checks ask the services rather than the settings, which proves
// that each one reloaded.
TEST_F(ProgressLifeCycle, ACloudImportReloadsEveryProgressService) {
    Tables tables;
    testing_support::TempFolder otherDevice;
    // Declared outside the block because the source world is destroyed at its end and the bytes
    // must outlive it.
    std::optional<platform::ByteArray> payload;
    {
        World source(otherDevice.path(), tables, random);
        source.beginDive();
        source.stats->setDepth(77);
        source.stats->defeatedCreature("shark", 4);
        // These three turns are what the duration goal of the mission in slot 1 must show after
        // the import.
        source.turns(3);
        source.tutorial->cancelStep(utils::TutorialManager::MINES, 1);
        source.achievements->setAchievementProgress(5, 42);
        source.stats->reportAllAirUsed();
        source.stats->endDive();
        payload = source.proxy->exportDataByteArray();
    }
    ASSERT_TRUE(payload);
    auto world = open(tables);
    // Everything below reads imported state, so a failed import ends the test here.
    ASSERT_TRUE(world->proxy->importDataByteArray(*payload));
    EXPECT_EQ(world->stats->lifetime(PlayerStats::MAX_DEPTH), 77);
    EXPECT_EQ(world->stats->diveCount(), 1);
    EXPECT_EQ(world->stats->lifetime(PlayerStats::CREATURES_DEFEATED),
              (PlayerStats::CountMap{{"shark", 1}}));
    EXPECT_TRUE(world->tutorial->isStepCompleted(utils::TutorialManager::MINES));
    EXPECT_DOUBLE_EQ(world->achievements->getAchievementProgress(5), 42);
    EXPECT_EQ(world->missions->mission(1)->getGoalProgress(1), 3) << "turns on a duration goal";
}

// Statistics, missions, achievements and hints are each given something to lose before the reset,
// since a service left at its starting values would pass without being reset.
TEST_F(ProgressLifeCycle, AResetStartsEveryProgressServiceFromNothing) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    world->turns(2);
    world->stats->reportTileMined();
    world->stats->reportAllAirUsed();
    world->stats->endDive();
    world->achievements->setAchievementProgress(4, 100);
    world->tutorial->cancelStep(utils::TutorialManager::CLAM, 1);
    world->proxy->resetProfile();
    // Going through keys() covers a newly added statistic without a change here. The form decides
    // which enum the index belongs to: a MAP index is a Tally and the others are Counters, so the
    // casts are right only after this check.
    for (const PlayerStats::Key& key : PlayerStats::keys()) {
        if (key.form == PlayerStats::Form::MAP) {
            EXPECT_TRUE(world->stats->lifetime(static_cast<PlayerStats::Tally>(key.index)).empty());
        } else {
            EXPECT_EQ(world->stats->lifetime(static_cast<PlayerStats::Counter>(key.index)), 0)
                << key.name;
            // A reset counter is stored as the text 0, not left without a value.
            EXPECT_EQ(world->settings->getValue(key.name), "0") << key.name;
        }
    }
    EXPECT_EQ(world->achievements->achievementsEarned(), 0);
    EXPECT_EQ(world->achievements->achievementPoints(), 0);
    EXPECT_FALSE(world->tutorial->isStepCompleted(utils::TutorialManager::CLAM));
    // The reset also draws new missions, so no slot may be empty and the first goal of each starts
    // at 0. The started list then holds just these three draws, with nothing kept from before.
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_NE(world->missions->mission(slot), nullptr);
        EXPECT_EQ(world->missions->mission(slot)->getGoalProgress(1), 0);
    }
    EXPECT_EQ(utils::SavedValue::split(*world->settings->getValue("MissionsStarted")).size(), 3u);
}

// clone() returns a pointer to a base type, so the cast gives null if an event class fails to copy
// itself as its own type; that is why each cast is asserted before the fields are read.
TEST(ProgressEvents, CopiesKeepTheirFields) {
    utils::MissionEvent mission(utils::MissionEvent::COMPLETE, {4, std::nullopt, 9});
    auto missionCopy = std::dynamic_pointer_cast<utils::MissionEvent>(mission.clone());
    ASSERT_TRUE(missionCopy);
    EXPECT_EQ(missionCopy->missionIds, mission.missionIds);
    // The empty middle slot is not counted, so {4, null, 9} gives 2, but it keeps its place in the
    // list and in the text.
    EXPECT_EQ(missionCopy->completedCount(), 2);
    EXPECT_NE(mission.toString().find("missionIds=[4,null,9]"), std::string::npos);

    utils::TutorialEvent hint(utils::TutorialEvent::STEP_TRIGGERED, "tutorial_shark", 12);
    auto hintCopy = std::dynamic_pointer_cast<utils::TutorialEvent>(hint.clone());
    ASSERT_TRUE(hintCopy);
    EXPECT_EQ(hintCopy->radioMessageId, "tutorial_shark");
    EXPECT_EQ(hintCopy->locationId, 12);

    utils::AchievementEvent done(utils::AchievementEvent::COMPLETE, 7);
    auto doneCopy = std::dynamic_pointer_cast<utils::AchievementEvent>(done.clone());
    ASSERT_TRUE(doneCopy);
    EXPECT_EQ(doneCopy->id, 7);
    EXPECT_EQ(doneCopy->type(), "complete");
}

} // namespace
