// The achievement, mission, rank, radio message and results message tables.
#include <gtest/gtest.h>

#include "game/data/AchievementsData.h"
#include "game/data/FiFixture.h"
#include "game/data/MissionsData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/RanksData.h"
#include "game/data/ResultsMessagesData.h"
#include "platform/trace/Trace.h"

using fixtures::encodeXml;

// The ids leave a gap at 3 and 4, so the record count (3) and the highest id (5) must differ. Each
// figure is kept on its own; neither can be derived from the other.
TEST(ProgressionTables, AchievementCountsHighestIdAndPoints) {
    auto bytes = encodeXml(R"(<a>
        <achievement id="1"><name>Shown</name><linkName>New_Toy</linkName><appleGameCenterPoints>10</appleGameCenterPoints></achievement>
        <achievement id="2"><name>Other</name><appleGameCenterPoints>20</appleGameCenterPoints><isHidden>true</isHidden></achievement>
        <achievement id="5"><name>Gap</name><appleGameCenterPoints>lots</appleGameCenterPoints></achievement>
    </a>)");
    game::AchievementsData achievements(bytes);
    EXPECT_EQ(achievements.count, 3);
    EXPECT_EQ(achievements.highestId, 5);
    // 10 + 20 + 0 = 30: the points text "lots" is no number and adds nothing, yet its record still
    // counts. The hidden achievement's 20 are included.
    EXPECT_EQ(achievements.maxPoints, 30);
    EXPECT_EQ(achievements.getParamsById(3), nullptr);
    ASSERT_NE(achievements.getParamsByLinkName("New_Toy"), nullptr);
    EXPECT_EQ(achievements.getParamsByLinkName("New_Toy")->text("name"), "Shown");
    // Link name and name are separate keys: "New_Toy" is the link name of the record named
    // "Shown", so looking it up as a name must find nothing.
    EXPECT_EQ(achievements.getParamsByName("New_Toy"), nullptr);
    EXPECT_EQ(achievements.getParamsByName("Gap")->text("id"), "5");

    game::AchievementsData empty(encodeXml("<a/>"));
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.highestId, 0);
    EXPECT_EQ(empty.maxPoints, 0);
}

// Both a mission and its goals have child elements, so the table must know which one it is inside.
// The icon stands after the goals to show that fields go back to the mission once a goal closes.
TEST(ProgressionTables, MissionGoalsBelongToTheirGoalElement) {
    auto bytes = encodeXml(R"(<m>
        <mission id="1"><name>Deep</name><xpReward>50</xpReward><difficulty>easy</difficulty>
            <goal id="1"><statName>DepthReached</statName><targetValue>100</targetValue><type>dive</type></goal>
            <goal id="2"><statName>CoinsEarned</statName><statParam>any</statParam><targetValue>500</targetValue><type>accumulated</type></goal>
            <icon>Mission_Icon_Deep</icon>
        </mission>
        <mission id="2"><name>None</name></mission>
    </m>)");
    game::MissionsData missions(bytes);
    EXPECT_EQ(missions.count, 2);
    const auto* deep = missions.getParamsById(1);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->goalCount, 2);
    ASSERT_NE(deep->goal(2), nullptr);
    EXPECT_EQ(deep->goal(2)->at("statName"), "CoinsEarned");
    EXPECT_EQ(deep->goal(2)->at("targetValue"), "500");
    EXPECT_EQ(deep->goal(1)->at("type"), "dive");
    // Goal 1 gives no statParam: the key must be absent, not present with an empty text or with
    // the value of goal 2.
    EXPECT_EQ(deep->goal(1)->count("statParam"), 0u);
    EXPECT_EQ(deep->text("icon"), "Mission_Icon_Deep");
    EXPECT_EQ(deep->integer("xpReward"), 50);
    // A mission without goals is still a record, with a goal count of 0.
    EXPECT_EQ(missions.getParamsById(2)->goalCount, 0);
    EXPECT_EQ(deep->goal(3), nullptr);
}

TEST(ProgressionTables, RanksAndRadioLinesById) {
    auto ranks = encodeXml(
        R"(<r><rank id="1"><name>Cadet</name><xpRequired>0</xpRequired><reward>None</reward></rank>
        <rank id="2"><name>Diver</name><xpRequired>100</xpRequired><reward>AddCoins:500</reward></rank></r>)");
    game::RanksData rankTable(ranks);
    EXPECT_EQ(rankTable.count, 2);
    EXPECT_EQ(rankTable.getParamsByName("Diver")->integer("xpRequired"), 100);
    EXPECT_EQ(rankTable.getParamsByName("Admiral"), nullptr);

    // The lines come in the order 3, 1, 2 with another element between them, so the lookup must go
    // by the line's id and not by its place in the message.
    auto radio = encodeXml(R"(<r><message id="1"><name>tutorial_drill</name><reward>None</reward>
        <line id="3">Third</line><line id="1">First</line><characterAssetNormal>Radio_Captain</characterAssetNormal>
        <line id="2">Second\nline</line></message></r>)");
    game::RadioMessagesData messages(radio);
    const auto* message = messages.getParamsByName("tutorial_drill");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->lineCount, 3);
    EXPECT_EQ(*message->line(1), "First");
    // In the raw string the backslash and the n are two characters, and the table hands them on as
    // they are. It does not turn them into a line break.
    EXPECT_EQ(*message->line(2), "Second\\nline");
    EXPECT_EQ(message->text("characterAssetNormal"), "Radio_Captain");
    EXPECT_FALSE(message->has("characterAssetExpert"));
    EXPECT_EQ(messages.getParamsByName("missing"), nullptr);
}

TEST(ProgressionTables, HighestRatedSummaryTakesEitherLimit) {
    auto bytes = encodeXml(R"(<r>
        <tip id="1">Only tip</tip>
        <summary id="1" rating="1" coinLimit="0" depthLimit="0">Any dive</summary>
        <summary id="2" rating="2" coinLimit="500" depthLimit="1000">Rich</summary>
        <summary id="3" rating="3" coinLimit="100000" depthLimit="100">Deep</summary>
    </r>)");
    game::ResultsMessagesData results(bytes);
    EXPECT_EQ(results.tipCount, 1);
    // 600 coins reach the 500 of "Rich" although depth 50 misses its 1000. "Deep" has the better
    // rating but neither limit is met: 600 is below 100000 and 50 below 100.
    EXPECT_EQ(results.getHighestRatedSummary(600, 50)->text("message"), "Rich");
    // Depth 120 reaches the 100 of "Deep", which is enough with only 100 coins.
    EXPECT_EQ(results.getHighestRatedSummary(100, 120)->text("message"), "Deep");
    EXPECT_EQ(results.getHighestRatedSummary(0, 0)->text("message"), "Any dive");
    // The values cover the bottom, middle and near top of the range from 0 up to 1; with one tip
    // each must pick it. The lambda copies r because the table keeps the function after the loop
    // step ends.
    for (double r : {0.0, 0.5, 0.999}) {
        results.random = [r] { return r; };
        EXPECT_EQ(results.getRandomTip(), "Only tip");
    }
}

TEST(ProgressionTables, SummaryTiesAndMissingLimits) {
    auto bytes = encodeXml(R"(<r>
        <summary id="7" rating="2" coinLimit="10">Seven</summary>
        <summary id="4" rating="2" coinLimit="10">Four</summary>
        <summary id="9" rating="1" coinLimit="999999">No depth limit</summary>
    </r>)");
    game::ResultsMessagesData results(bytes);
    // Exactly 10 coins meet a limit of 10. Depth -5 rules out the missing depth limit, so "Seven"
    // and "Four" tie on rating 2, and the one with the lower id wins.
    EXPECT_EQ(results.getHighestRatedSummary(10, -5)->text("message"), "Four");
    // With no depth limit every summary qualifies at depth 0.
    EXPECT_EQ(results.getHighestRatedSummary(0, 0)->text("message"), "Four");
    // 5 coins miss both coin limits and depth -1 lies below 0, so nothing qualifies and the result
    // is null.
    EXPECT_EQ(results.getHighestRatedSummary(5, -1), nullptr);
    EXPECT_EQ(results.getTipById(1), nullptr);
    EXPECT_EQ(results.getRandomTip(), "");
}

TEST(ProgressionTables, RecordsWithoutAUsableIdCountAndOnlyHugeIdsAreRefused) {
    // Opened before the tables are built, so that the counts at the end take in the lines of all
    // three.
    platform::TraceCapture capture;
    game::AchievementsData achievements(encodeXml(R"(<a>
        <achievement id="100000"><name>Far</name><appleGameCenterPoints>5</appleGameCenterPoints></achievement>
        <achievement id="-4"><name>Neg</name><appleGameCenterPoints>7</appleGameCenterPoints></achievement>
        <achievement><name>None</name><appleGameCenterPoints>10</appleGameCenterPoints></achievement>
        <achievement id="3"><name>Three</name><appleGameCenterPoints>20</appleGameCenterPoints></achievement>
        <achievement id="3"><name>Again</name><appleGameCenterPoints>40</appleGameCenterPoints></achievement>
    </a>)"));
    // Five elements give a count of 4 and 75 points: 5 + 10 + 20 + 40. The 7 points of id -4 are
    // not in the sum.
    EXPECT_EQ(achievements.count, 4);
    EXPECT_EQ(achievements.highestId, 100000);
    // Every points element read adds, also those of the record without an id and of the
    // record the repeated id replaced.
    EXPECT_EQ(achievements.maxPoints, 75);
    // The record without an id adds its points but cannot be found, not even by its name.
    EXPECT_EQ(achievements.getParamsByName("None"), nullptr);
    EXPECT_EQ(achievements.getParamsById(3)->text("name"), "Again");

    game::ResultsMessagesData results(encodeXml(
        R"(<r><tip id="0">Zero</tip><tip id="1">One</tip><summary id="999999" rating="1">S</summary></r>)"));
    // The tip with id 0 is in the count though no lookup returns it, so tipCount may exceed the
    // number of tips that can be found.
    EXPECT_EQ(results.tipCount, 2);
    EXPECT_EQ(results.getTipById(0), nullptr);
    EXPECT_EQ(results.getTipById(1)->text("message"), "One");
    // The only summary has no limits and would qualify here, but its id 999999 keeps it out of the
    // table.
    EXPECT_EQ(results.getHighestRatedSummary(0, 0), nullptr);

    // Goal ids are map keys: none is refused, and every goal element counts.
    game::MissionsData missions(encodeXml(
        R"(<m><mission id="1"><goal id="0"><statName>depth</statName></goal><goal id="1"><statName>duration</statName></goal></mission></m>)"));
    EXPECT_EQ(missions.getParamsById(1)->goalCount, 2);
    EXPECT_EQ(missions.getParamsById(1)->goal(1)->at("statName"), "duration");
    EXPECT_EQ(missions.getParamsById(1)->goal(0)->at("statName"), "depth");
    EXPECT_EQ(capture.count("id out of range"), 2u);
    // The total equals the count above, so nothing else was traced, the goal with id 0 included.
    EXPECT_EQ(capture.lines().size(), 2u);
}
