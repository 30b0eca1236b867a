// Hint steps: the spacing in turns, forced steps, drops counted per dive, and the saved list.
#include "ProgressHarness.h"

using namespace progress_test;
using utils::TutorialManager;

namespace {

class HintSteps : public ProgressTest {};

// The spacing runs from the turn the last hint was shown, here turn 0, so 17 turns later is
// refused and 18 is allowed. The refused attempt at turn 17 neither uses up the step nor restarts
// the count, or the same step could not succeed one turn later.
TEST_F(HintSteps, OrdinaryHintsAreSpacedEighteenTurnsApart) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    auto& t = *world->tutorial;
    EXPECT_TRUE(t.triggerStep(TutorialManager::STARTING_OUT)) << "turn 0";
    world->turns(17);
    EXPECT_FALSE(t.triggerStep(TutorialManager::MINING)) << "turn 17";
    world->turns(1);
    EXPECT_TRUE(t.triggerStep(TutorialManager::MINING)) << "turn 18";
    // Forcing skips the spacing, so this refusal can only come from the step having been shown
    // already.
    EXPECT_FALSE(t.triggerStep(TutorialManager::MINING, true)) << "a step shows once";
    // The second field is the location id, which reads -1 when triggerStep is called without one.
    EXPECT_EQ(world->hintEvents, (std::vector<std::pair<std::string, int>>{
                                     {"tutorial_start", -1}, {"tutorial_drill", -1}}));
}

// The shark hint shows at turn 3 and the forced one at turn 5, so the next ordinary hint is due at
// 5 + 18 = 23. Had the forced step left the spacing alone, it would be due at 3 + 18 = 21 and the
// check at turn 22 would fail.
TEST_F(HintSteps, AForcedStepSkipsTheSpacingButMovesIt) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    auto& t = *world->tutorial;
    world->turns(3);
    EXPECT_TRUE(t.triggerStep(TutorialManager::SHARK));
    world->turns(2);
    EXPECT_TRUE(t.triggerStep("location_bell", true, 42));
    EXPECT_EQ(world->hintEvents.back(), (std::pair<std::string, int>{"location_bell", 42}));
    EXPECT_FALSE(t.triggerStep("location_bell", true, 42)) << "announced once";
    world->turns(17);
    EXPECT_FALSE(t.triggerStep(TutorialManager::LANTERN)) << "turn 22";
    world->turns(1);
    EXPECT_TRUE(t.triggerStep(TutorialManager::LANTERN)) << "turn 23";
}

// The two conditions are tried apart: first a dive that is not running, then one that is running
// but complete. Both calls are forced, so the spacing cannot be the cause of the refusal, and a
// refused step must not be marked as completed either.
TEST_F(HintSteps, NoStepShowsOutsideARunningDive) {
    Tables tables;
    auto world = open(tables);
    world->dive.running = false;
    EXPECT_FALSE(world->tutorial->triggerStep(TutorialManager::MINES, true));
    world->dive.running = true;
    world->dive.complete = true;
    EXPECT_FALSE(world->tutorial->triggerStep(TutorialManager::MINES, true));
    EXPECT_TRUE(world->hintEvents.empty());
    EXPECT_FALSE(world->tutorial->isStepCompleted(TutorialManager::MINES));
}

// The drops of a single dive must exceed the threshold: 4 drops complete a step of threshold 3,
// while 3 and 3 in two dives do not, because beginDive starts the count again. Threshold 1 is the
// exception, where the first drop is enough.
TEST_F(HintSteps, DropsCompleteAStepOnlyWhenOneDivePassesTheThreshold) {
    Tables tables;
    auto world = open(tables);
    auto& t = *world->tutorial;
    struct Case {
        const char* step;
        int threshold;
        std::vector<int> dropsPerDive;
        bool completed;
    };
    const Case cases[] = {
        {"tutorial_drill", 3, {4}, true},       {"tutorial_creatures", 3, {3, 3}, false},
        {"tutorial_usingkeys", 2, {3}, true},   {"tutorial_clams", 2, {2, 2, 2}, false},
        {"tutorial_collectable", 6, {7}, true}, {"tutorial_supplies", 1, {1}, true},
    };
    // The cases share one world, so each needs a step of its own; a step completed by one case
    // would stay completed for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        for (int drops : c.dropsPerDive) {
            world->beginDive();
            for (int i = 0; i < drops; ++i) {
                t.cancelStep(c.step, c.threshold);
            }
        }
        EXPECT_EQ(t.isStepCompleted(c.step), c.completed);
    }
    EXPECT_TRUE(world->hintEvents.empty()) << "a dropped step is never shown";
    // Threshold 1 needs no dive at all.
    world->dive.running = false;
    t.cancelStep(TutorialManager::TORPEDOS, 1);
    EXPECT_TRUE(t.isStepCompleted(TutorialManager::TORPEDOS));
}

// The statistics pass their reports on as drops, which the spacing does not hold back: the shark
// hint on turn 1 would block any ordinary hint here, yet the steps still complete.
TEST_F(HintSteps, ReportsOfTheStatisticsDropTheirSteps) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    world->turns(1);
    EXPECT_TRUE(world->tutorial->triggerStep(TutorialManager::SHARK)) << "blocks the spacing";
    for (int i = 0; i < 4; ++i) {
        world->stats->reportTileMined();
        world->stats->reportMineDetonated();
        world->stats->defeatedCreature("crab", 0);
    }
    // Six collectables must leave the step open and the seventh completes it, so a change to that
    // threshold in either direction fails here.
    for (int i = 0; i < 6; ++i) {
        world->stats->reportCollectableFound("Shell");
    }
    EXPECT_TRUE(world->tutorial->isStepCompleted(TutorialManager::MINING));
    EXPECT_TRUE(world->tutorial->isStepCompleted(TutorialManager::MINES));
    EXPECT_TRUE(world->tutorial->isStepCompleted(TutorialManager::FIRST_CREATURE));
    EXPECT_FALSE(world->tutorial->isStepCompleted(TutorialManager::COLLECTABLES));
    world->stats->reportCollectableFound("Shell");
    EXPECT_TRUE(world->tutorial->isStepCompleted(TutorialManager::COLLECTABLES));
    // The one event is the shark hint; steps completed by drops send none.
    EXPECT_EQ(world->hintEvents.size(), 1u);
}

TEST_F(HintSteps, TheCompletedListIsSavedInOrderAndReloaded) {
    seed({{"CompletedTutorialSteps", "tutorial_start,tutorial_drill"}});
    Tables tables;
    auto world = open(tables);
    EXPECT_EQ(world->tutorial->completedSteps(),
              (std::vector<std::string>{"tutorial_start", "tutorial_drill"}));
    // With threshold 1 the step completes at once and goes to the end of the list, after the two
    // loaded from the profile.
    world->tutorial->cancelStep(TutorialManager::CLAM, 1);
    world->settings->forceUpdate(); // the cached value reaches the device with the next write
    auto again = open(tables);
    EXPECT_EQ(again->settings->getValue("CompletedTutorialSteps"),
              "tutorial_start,tutorial_drill,tutorial_clams");
    EXPECT_EQ(TutorialManager::STEPS.size(), 33u);
}

} // namespace
