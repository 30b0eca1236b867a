// Missions: goal matching, one event per report, goal types, the draw with its queues, rebuild
// and fallbacks, slot save strings, and the started list across restarts.
#include "ProgressHarness.h"

#include "platform/trace/Trace.h"

using namespace progress_test;
using utils::MissionDesc;
using utils::MissionGoal;
using utils::MissionManager;

namespace {

class Missions : public ProgressTest {};

// Both name and parameter of a goal may list alternatives separated by a bar. A goal with no
// parameter, or an empty one, accepts any reported parameter, but a goal that names one refuses a
// report without it. Alternatives are compared whole: "pearls" does not match "pearlsCollected",
// nor does "5" match "8|85".
TEST(MissionGoalMatch, NamesAndParametersMatchAnyOfTheirAlternatives) {
    struct Case {
        const char* goalName;
        std::optional<std::string> goalParam;
        const char* reportName;
        std::optional<std::string> reportParam;
        bool matches;
    };
    const Case cases[] = {
        {"creaturesDefeated", "shark|crab", "creaturesDefeated", "crab", true},
        {"creaturesDefeated", std::nullopt, "creaturesDefeated", "crab", true},
        {"creaturesDefeated", "", "creaturesDefeated", "crab", true},
        {"creaturesDefeated", "shark", "creaturesDefeated", "crab", false},
        {"creaturesDefeated", "shark", "creaturesDefeated", std::nullopt, false},
        {"pearlsCollected|goldPearlsCollected", std::nullopt, "goldPearlsCollected", std::nullopt,
         true},
        {"pearlsCollected|goldPearlsCollected", std::nullopt, "pearls", std::nullopt, false},
        {"depth", std::nullopt, "depth", std::nullopt, true},
        {"depth", std::nullopt, "duration", std::nullopt, false},
        {"locationsFound", "8|85", "locationsFound", "5", false},
    };
    for (const Case& c : cases) {
        MissionGoal goal(c.goalName, c.goalParam, 1, MissionGoal::GOAL_TYPE_ACCUMULATED);
        EXPECT_EQ(goal.matches(c.reportName, c.reportParam), c.matches)
            << c.goalName << " / " << c.goalParam.value_or("(none)") << " <- " << c.reportName
            << " / " << c.reportParam.value_or("(none)");
    }
}

// Progress is capped at each target and the sums are compared, not the percentages of the goals.
// For 3 of 2 and 1 of 4 that is (2 + 1) / (2 + 4) = 50; without the cap it would be about 67, and
// the mean of the two goals would be 62.5. A target of 0 and a mission without goals read as done,
// while targets of 2 and -2, which add up to 0, must still give 0 percent.
TEST(MissionPercent, GoalsCountUpToTheirTargetsAndEmptyTargetsReadAsDoneOrNot) {
    struct Case {
        std::vector<std::pair<int, int>> progressOfTarget;
        double percent;
        bool complete;
    };
    const Case cases[] = {
        {{{3, 2}, {1, 4}}, 50, false},
        {{{2, 2}, {4, 4}}, 100, true},
        {{{0, 0}}, 100, true},
        {{{0, 2}, {0, -2}}, 0, false},
        {{}, 100, true},
    };
    for (const Case& c : cases) {
        MissionDesc desc(1, "n", "d", "i", 10, "easy");
        int g = 1;
        for (auto [progress, target] : c.progressOfTarget) {
            desc.addGoal("duration", std::nullopt, target, MissionGoal::GOAL_TYPE_ACCUMULATED);
            // Goals are numbered from 1 in the order they were added, so g always names the goal
            // just created.
            desc.setGoalProgress(g++, progress);
        }
        EXPECT_DOUBLE_EQ(desc.percentComplete(), c.percent);
        EXPECT_EQ(desc.isComplete(), c.complete);
    }
}

// Missions 1 and 3 both wait for one mined block, so a single report completes them together. The
// event carries one entry per slot, with an empty entry for slot 2, whose mission is still open.
TEST_F(Missions, OneReportCompletingTwoSlotsSendsOneEvent) {
    Tables tables({{1, "easy", {{"blocksMined", "", 1, "accumulated"}}},
                   {2, "easy", {{"duration", "", 50, "accumulated"}}},
                   {3, "hard", {{"blocksMined", "", 1, "dive"}}}});
    // The scripted zeros fix the three opening draws. The asserts below confirm the resulting
    // slots, because the rest of the test relies on mission 1, 2 and 3 sitting in slots 1, 2 and
    // 3.
    random.script({0, 0, 0});
    auto world = open(tables);
    ASSERT_EQ(world->missions->mission(1)->id(), 1);
    ASSERT_EQ(world->missions->mission(2)->id(), 2);
    ASSERT_EQ(world->missions->mission(3)->id(), 3);
    world->beginDive();
    world->stats->reportTileMined();
    using Ids = utils::MissionEvent::MissionIds;
    EXPECT_EQ(world->missionEvents, (std::vector<Ids>{Ids{1, std::nullopt, 3}}));
    // A slot is saved as the mission id followed by the progress of its goals, so "1,1" is mission
    // 1 with its one goal at 1.
    EXPECT_EQ(onDisk()["Mission1"], json("1,1"));
    EXPECT_EQ(onDisk()["Mission3"], json("3,1"));
    world->stats->reportTileMined();
    EXPECT_EQ(world->missionEvents.size(), 1u) << "complete missions take no more progress";
    EXPECT_EQ(onDisk()["Mission1"], json("1,1"));
}

// An overall goal follows the lifetime total, a dive goal counts within one dive, and a type that
// is not known never moves.
TEST_F(Missions, GoalTypesMoveAsTheyShould) {
    // The total of 120 is already past the target of 100 when mission 1 is drawn. The mission
    // completes with the next report of that statistic, not at the draw itself.
    seed({{"BlocksMined", "120"}});
    Tables tables({{1, "easy", {{"blocksMined", "", 100, "overall"}}},
                   {2, "easy", {{"blocksMined", "", 5, "dive"}, {"duration", "", 100, "overall"}}},
                   {3, "hard", {{"blocksMined", "", 9, "sometimes"}}}});
    random.script({0, 0, 0});
    auto world = open(tables);
    world->beginDive();
    world->stats->reportTileMined();
    ASSERT_EQ(world->missionEvents.size(), 1u);
    EXPECT_EQ(world->missionEvents[0][0], 1) << "an overall goal drawn after its target";
    // Together with the first report this makes four blocks, one short of the dive goal of 5, so
    // mission 2 stays open and its count can be read.
    for (int i = 0; i < 3; ++i) {
        world->stats->reportTileMined();
    }
    EXPECT_EQ(world->missions->mission(2)->getGoalProgress(1), 4);
    EXPECT_EQ(world->missions->mission(3)->getGoalProgress(1), 0) << "an unknown type stays";
    EXPECT_EQ(onDisk()["Mission3"], json("3,0")) << "but its slot is still written";
    world->stats->endDive();
    world->beginDive();
    EXPECT_EQ(world->missions->mission(2)->getGoalProgress(1), 0) << "a dive goal restarts";
    // One dive goal among others is enough: mission 2 also has an overall goal, while mission 1
    // has nothing but an overall one.
    EXPECT_TRUE(world->missions->missionHasDiveGoal(2));
    EXPECT_FALSE(world->missions->missionHasDiveGoal(1));
}

// beginDive puts dive goals back to 0 even in a complete mission, and does so here without an
// endDive before it. The mission stays in its slot and can complete again, which is why the same
// goal sends a second event.
TEST_F(Missions, ACompleteMissionWithADiveGoalReopensAtTheNextDive) {
    Tables tables({{1, "easy", {{"oreCollected", "", 1, "dive"}}},
                   {2, "easy", {{"duration", "", 500, "accumulated"}}},
                   {3, "hard", {{"duration", "", 500, "accumulated"}}}});
    auto world = open(tables);
    world->beginDive();
    world->stats->reportOreCollected();
    world->beginDive();
    EXPECT_DOUBLE_EQ(world->missions->getMissionCompletePercent(1), 0);
    world->stats->reportOreCollected();
    EXPECT_EQ(world->missionEvents.size(), 2u);
}

// Slots 1 and 2 ask for easy and slot 3 for hard. With no hard mission, slot 3 takes a third easy
// one before a pro one, as in the second case; once the easy ones are used up as well it takes
// pro, as in the third. The mission of difficulty "weird" is not chosen while pro is available.
TEST_F(Missions, AFirstRunDrawsByDifficultyFallingBackInOrder) {
    struct Case {
        std::vector<Mission> table;
        std::vector<std::string> difficulties;
    };
    const Goal g{"duration", "", 10, "accumulated"};
    const Case cases[] = {
        {{{1, "pro", {g}}, {2, "hard", {g}}, {3, "easy", {g}}, {4, "easy", {g}}},
         {"easy", "easy", "hard"}},
        {{{1, "easy", {g}}, {2, "easy", {g}}, {3, "easy", {g}}, {4, "pro", {g}}},
         {"easy", "easy", "easy"}},
        {{{1, "easy", {g}}, {2, "easy", {g}}, {3, "pro", {g}}, {4, "weird", {g}}},
         {"easy", "easy", "pro"}},
    };
    for (const Case& c : cases) {
        // Each case gets a folder of its own, since missions saved by one case would otherwise be
        // loaded by the next instead of being drawn.
        testing_support::TempFolder folder;
        Tables tables(c.table);
        World world(folder.path(), tables, random);
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(world.missions->getMissionDifficulty(slot), c.difficulties[slot - 1]) << slot;
        }
    }
}

// Slots 1 and 3 hold easy missions, so another easy one in slot 2 would make three of a kind.
// Mission 4, the only easy one not started, is drawn first and given up for the harder mission 5.
TEST_F(Missions, ThreeOfAKindDrawsTheNextHarderAndDropsTheFirstDraw) {
    const Goal g{"oreCollected", "", 1, "accumulated"};
    // The saved goals stand at 0 of 1; complete missions would be replaced on loading, and the
    // slots would no longer be three easy ones.
    seed({{"MissionsStarted", "1,2,3"},
          {"Mission1", "1,0"},
          {"Mission2", "2,0"},
          {"Mission3", "3,0"}});
    Tables tables(
        {{1, "easy", {g}}, {2, "easy", {g}}, {3, "easy", {g}}, {4, "easy", {g}}, {5, "hard", {g}}});
    auto world = open(tables);
    EXPECT_EQ(world->missions->newMissionForSlot(2), 5);
    EXPECT_EQ(onDisk()["Mission2"], json("5,0"));
    // Mission 4 left its queue with the first draw but was never started.
    EXPECT_TRUE(world->missions->queue("easy").empty());
    // Only missions that reached a slot are listed, so 5 is appended and 4 is absent.
    EXPECT_EQ(world->missions->missionsStarted(), (std::vector<std::int32_t>{1, 2, 3, 5}));
}

// Each slot covers one kind of saved text. Slot 1 has fewer fields than goals and keeps its
// mission; slot 2 names an id the table lacks; slot 3 has more fields than goals, and its first
// one, 9, already meets the target of 5.
TEST_F(Missions, SavedSlotsLoadTheirProgressAndBadOnesAreReplaced) {
    seed({{"MissionsStarted", "1,2,3"},
          {"Mission1", "1,4"},
          {"Mission2", "99,5"},
          {"Mission3", "3,9,9,9"}});
    Tables tables({{1, "easy", {{"duration", "", 10, "accumulated"}, {"depth", "", 5, "overall"}}},
                   {2, "easy", {{"duration", "", 10, "accumulated"}}},
                   {3, "hard", {{"duration", "", 5, "accumulated"}}},
                   {4, "easy", {{"duration", "", 10, "accumulated"}}},
                   {5, "hard", {{"duration", "", 10, "accumulated"}}}});
    // The capture has to exist before the world is opened, because the message about the unknown
    // mission is written while the slots load.
    platform::TraceCapture trace;
    auto world = open(tables);
    EXPECT_EQ(world->missions->mission(1)->saveString(), "1,4,0") << "missing fields are 0";
    // Missions 1, 2 and 3 count as started, which leaves 4 as the only easy choice here and 5 as
    // the only hard one for slot 3.
    EXPECT_EQ(world->missions->mission(2)->id(), 4) << "an unknown id gets a new mission";
    EXPECT_EQ(onDisk()["Mission2"], json("4,0"));
    EXPECT_TRUE(trace.contains("Saved mission not in the missions table:"));
    EXPECT_EQ(world->missions->mission(3)->id(), 5) << "a complete saved mission is replaced";
    EXPECT_EQ(world->missions->getMissionXPReward(3), 50);
    EXPECT_EQ(world->missions->getMissionName(3), "M5");
}

// The draw must come to an end even when no candidate is suitable: each mission already complete,
// a single mission for three slots, or only a difficulty that is never drawn. One mission may then
// fill all three slots, and a slot with no candidate stays empty.
TEST_F(Missions, SmallTablesNeverHangTheDraw) {
    const Goal done{"duration", "", 0, "accumulated"};
    const Goal pending{"duration", "", 5, "accumulated"};
    struct Case {
        const char* what;
        std::vector<Mission> table;
        json saved;
        std::vector<std::int32_t> slots; // 0: empty
    };
    const Case cases[] = {
        {"three missions, all complete in their slots",
         {{1, "easy", {done}}, {2, "easy", {done}}, {3, "hard", {done}}},
         {{"MissionsStarted", "1,2,3"},
          {"Mission1", "1,0"},
          {"Mission2", "2,0"},
          {"Mission3", "3,0"}},
         {}},
        {"one mission", {{1, "easy", {pending}}}, json::object(), {1, 1, 1}},
        {"no mission that can be drawn", {{1, "legendary", {pending}}}, json::object(), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.saved);
        Tables tables(c.table);
        platform::TraceCapture trace;
        auto world = open(tables);
        for (int slot = 1; slot <= 3; ++slot) {
            const utils::MissionDesc* m = world->missions->mission(slot);
            // An empty list of slots means that the ids are not fixed. Missions with a target of 0
            // are complete from the start and get replaced on loading, so the case only asks that
            // each slot holds something.
            if (c.slots.empty()) {
                ASSERT_NE(m, nullptr);
            } else if (c.slots[slot - 1] == 0) {
                EXPECT_EQ(m, nullptr);
                // Asking an empty slot for its name must give an empty text, so callers need not
                // check the slot first.
                EXPECT_EQ(world->missions->getMissionName(slot), "");
            } else {
                ASSERT_NE(m, nullptr);
                EXPECT_EQ(m->id(), c.slots[slot - 1]);
            }
        }
        // Ten draws go round the slots 1, 2, 3 and back to 1, more than any of these tables has
        // missions, so the queues run out repeatedly.
        for (int round = 0; round < 10; ++round) {
            world->missions->newMissionForSlot(round % 3 + 1);
        }
        // A report must also pass over slots that hold no mission, as in the last case.
        world->stats->reportTurnComplete();
        if (!c.slots.empty() && c.slots[0] == 0) {
            EXPECT_TRUE(trace.contains("No mission to draw for slot"));
        }
    }
}

// Each open stands for a restart on the same profile. The first run draws and saves three
// missions; later runs must load them without adding an id, so the list is compared with that of
// the first run and must still have three entries at the end.
TEST_F(Missions, TheStartedListStopsGrowingAcrossRestarts) {
    Tables tables;
    std::optional<std::string> first;
    for (int run = 0; run < 10; ++run) {
        auto world = open(tables);
        std::optional<std::string> started = world->settings->getValue("MissionsStarted");
        if (!first) {
            first = started;
        }
        EXPECT_EQ(started, first) << "run " << run;
    }
    EXPECT_EQ(utils::SavedValue::split(*first).size(), 3u);
}

// Slot 3 moves from mission 3 to 4, after which all four missions have started and no queue has
// anything left. The draw for slot 1 then forces the rebuild: 2 and 4 are held by the other slots,
// which leaves 1 and 3 as candidates.
TEST_F(Missions, WhenEveryMissionHasStartedTheQueuesAreRebuiltWithoutTheSlots) {
    const Goal g{"oreCollected", "", 1, "accumulated"};
    Tables tables({{1, "easy", {g}}, {2, "easy", {g}}, {3, "hard", {g}}, {4, "hard", {g}}});
    // Only the opening draws are scripted. The draw of mission 4 needs no script because it is the
    // last hard one, and the final draw may give either candidate.
    random.script({0, 0, 0});
    auto world = open(tables);
    ASSERT_EQ(world->missions->mission(3)->id(), 3);
    world->missions->newMissionForSlot(3);
    EXPECT_EQ(world->missions->mission(3)->id(), 4);
    EXPECT_TRUE(world->missions->queue("hard").empty());
    // Nothing left: the rebuild puts back every mission not in a slot, slot 1's included.
    std::int32_t id = world->missions->newMissionForSlot(1);
    EXPECT_TRUE(id == 1 || id == 3) << id;
    EXPECT_NE(world->missions->mission(1), nullptr);
    // The rebuild also cuts the started list down to the missions now in the slots, so 1 or 3,
    // whichever was not drawn, is no longer in it. Both lists are sorted because only their
    // contents matter here.
    std::vector<std::int32_t> started = world->missions->missionsStarted();
    std::sort(started.begin(), started.end());
    std::vector<std::int32_t> slots = {id, 2, 4};
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(started, slots);
}

} // namespace

namespace {

// Loading keeps the first appearance of each id found in the table and drops repeats, text that is
// not a number, and ids outside the table. The long list beginning 2,2,2,x,-1,999999,3 therefore
// shrinks to 2,3.
TEST_F(Missions, AStartedListKeepsOneOfEachIdOfTheTable) {
    std::string hostile = "2,2,2,x,-1,999999,3";
    for (int i = 0; i < 20000; ++i) {
        hostile += ",2";
    }
    seed({{"MissionsStarted", hostile}, {"Mission1", "2,0"}, {"Mission2", "3,0"}});
    Tables tables;
    // One scripted value is enough: slots 1 and 2 load their saved missions and only slot 3 has to
    // draw.
    random.script({0});
    auto world = open(tables);
    std::vector<std::int32_t> started = world->missions->missionsStarted();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0], 2);
    EXPECT_EQ(started[1], 3);
    EXPECT_EQ(world->missions->mission(3)->id(), 5) << "the first hard mission not started";
    // The shortened list is written back with the new mission at its end, so the dropped entries
    // do not return at the next start.
    EXPECT_EQ(onDisk()["MissionsStarted"], json("2,3,5"));
}

} // namespace
