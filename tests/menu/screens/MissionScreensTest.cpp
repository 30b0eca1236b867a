// The mission lozenge, the missions screen, the pause screen and the mission complete pop-up on
// the real hub with the real missions and ranks.
#include "main/HubWorld.h"

#include "game/data/DataRecord.h"
#include "game/data/RanksData.h"
#include "menu/main/MenuBkManager.h"
#include "menu/popups/MissionCompletePopUp.h"
#include "menu/screens/MissionLozenge.h"
#include "menu/screens/MissionsScreen.h"
#include "menu/screens/PauseScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/MissionDesc.h"
#include "utils/MissionEvent.h"
#include "utils/MissionManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "utils/TutorialManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using menu::MissionCompletePopUp;
using menu::MissionLozenge;
using menutest::find;
using menutest::textOf;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::TextField;

// Every test starts on its own hub at 960 by 640 with one frame run. The helpers bring missions,
// XP and pop-ups straight to the state a test needs, so no dive is played.
struct MissionScreens : hubtest::HubWorld {
    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
    }

    // Puts slot `slot`'s first goal at `fraction` of its target; `oneDive` makes it a goal
    // that must be met within one dive.
    static void setProgress(int slot, double fraction, bool oneDive = false) {
        // The slot's record is the manager's own; the test moves it as a dive would.
        auto* mission = const_cast<utils::MissionDesc*>(Main::missionMan->mission(slot));
        // A fatal assertion leaves only the function it stands in, and that function must return
        // void. A test that names an empty slot records the failure here and then runs on.
        ASSERT_NE(mission, nullptr);
        // All goals go back to zero first, so that nothing left in another goal mixes with the
        // fraction given to the first one.
        for (auto& goal : mission->goals) {
            goal.progress = 0;
        }
        auto& goal = mission->goals.front();
        // With a target of 100 the progress reads as a percentage: 0.5 becomes 50 of 100. The cast
        // below cuts rather than rounds, so 0.29, which multiplies out just under 29, would give
        // 28.
        goal.targetValue = 100;
        goal.progress = static_cast<std::int32_t>(fraction * 100);
        if (oneDive) {
            // The type is only ever set here, not put back: a slot once made one-dive stays so for
            // the rest of the test, even if its progress is set again without the flag.
            goal.type = utils::MissionGoal::GOAL_TYPE_DIVE;
        }
    }

    static std::shared_ptr<DisplayObject> iconShown(const MissionLozenge& lozenge) {
        // The lozenge must have a panel, as it is used unchecked. A holder that is missing, is no
        // container or has no children gives null.
        auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(
            lozenge.panel()->getChildByName("MissionIcon"));
        return holder && holder->numChildren() > 0 ? holder->getChildAt(0) : nullptr;
    }
    static bool showsPie(const MissionLozenge& lozenge) {
        // What tells the pie from a plain icon is the part named FillHolder inside whatever the
        // holder shows.
        return find(iconShown(lozenge), {"FillHolder"}) != nullptr;
    }

    // Raises the XP total to `total`, rank by rank as the inventory climbs them.
    static void reachXp(std::int32_t total) {
        // The argument is a difference, so `total` is absolute: with 10 XP held, asking for 7000
        // adds 6990.
        Main::inventory->addXp(total - Main::inventory->xpTotal());
        // One addXp call can stop at a rank's threshold with XP still to come. Calling it with
        // zero brings no new XP but lets the climb go on, until the first call that answers false.
        while (Main::inventory->addXp(0)) {
        }
    }

    MissionCompletePopUp* showPopUp(MissionCompletePopUp::MissionList list) {
        // A still screen beneath, so that the start-up's own screens stay away.
        hub->gotoScreen("menu.MissionsScreen", true);
        hub->showPopUp("menu.MissionCompletePopUp");
        held = hub->popUp();
        auto* popUp = dynamic_cast<MissionCompletePopUp*>(held.get());
        if (popUp != nullptr) {
            // The list is handed over before another frame runs, so callers get the pop-up at the
            // very start of its sequence. If the hub shows some other pop-up the cast gives null,
            // which each caller asserts against.
            popUp->setMissionList(list);
        }
        return popUp;
    }
    // Shares ownership of the pop-up, so the raw pointer from showPopUp stays good even after the
    // hub has let the pop-up go. The next showPopUp call replaces it.
    std::shared_ptr<vorn::framework::Screen> held;

    // Ticks until `done` holds, at most `limit` frames; the frames it took.
    template <class F> int runUntil(F done, int limit = 400) {
        int n = 0;
        // The condition is tried before the first tick, so one that already holds returns 0, and
        // it is called once per frame, which lets a caller count things inside it. Reaching
        // `limit` is not reported as a failure: callers check the state afterwards.
        while (!done() && n < limit) {
            ticks(1);
            ++n;
        }
        return n;
    }
};

TEST(MissionLozengeRules, PercentAndLayoutCutOffs) {
    struct Case {
        double percent;
        int shown;
    };
    // Percentages round to the nearest whole, 49.5 giving 50 and 0.3 giving 0, but 99.6 is held at
    // 99. Only a mission that is really complete may read 100.
    for (const Case& c : {Case{99.6, 99}, Case{99.4, 99}, Case{0.3, 0}, Case{49.5, 50},
                          Case{50, 50}, Case{100, 100}}) {
        EXPECT_EQ(MissionLozenge::shownPercent(c.percent), c.shown) << c.percent;
    }
    // The cut-off lies between 37 and 38 characters.
    EXPECT_FALSE(MissionLozenge::isLongLayout(std::string(37, 'a')));
    EXPECT_TRUE(MissionLozenge::isLongLayout(std::string(38, 'a')));
    // The text holds a backslash and the letter n, not a line break. It is only 10 characters
    // long, so the marker alone makes it long.
    EXPECT_TRUE(MissionLozenge::isLongLayout("two\\nlines"));
    EXPECT_EQ(MissionLozenge::fillColour("hard"), 0xA5A9FFu);
    EXPECT_EQ(MissionLozenge::panelName("pro"), "MissionScreen_ProPanel");
}

TEST_F(MissionScreens, ALozengeShowsIconOrPieByModeAndProgress) {
    // The same half-done one-dive goal is given to both modes: overall progress hides the fraction
    // behind the icon, dive progress shows it as a pie reading 50%.
    setProgress(1, 0.5, true);
    MissionLozenge overall(1, MissionLozenge::MISSION_TYPE_OVERALL_PROGRESS);
    MissionLozenge dive(1, MissionLozenge::MISSION_TYPE_DIVE_PROGRESS);
    ASSERT_NE(overall.panel(), nullptr);
    EXPECT_FALSE(showsPie(overall)) << "a one-dive goal shows its icon on the missions screen";
    ASSERT_TRUE(showsPie(dive));
    EXPECT_EQ(textOf(find(iconShown(dive), {"Label"})), "50%");

    // The goal's type is left as the mission data has it, so the pie expected here relies on slot
    // 2 not starting with a one-dive goal.
    setProgress(2, 0.5);
    EXPECT_TRUE(showsPie(MissionLozenge(2, MissionLozenge::MISSION_TYPE_OVERALL_PROGRESS)));
    // With nothing done there is no pie even in dive mode. A new lozenge is built after each
    // change of progress, so nothing here relies on an existing one refreshing itself.
    setProgress(2, 0);
    EXPECT_FALSE(showsPie(MissionLozenge(2, MissionLozenge::MISSION_TYPE_DIVE_PROGRESS)));

    const auto reward = Main::missionMan->getMissionXPReward(2);
    // Only the last letter of the text is checked here. The ticked lozenge below compares the
    // whole text, number and unit.
    EXPECT_EQ(textOf(find(overall.panel(), {"MissionReward"})).back(), 'P');
    MissionLozenge ticked(2, MissionLozenge::MISSION_TYPE_TICK);
    EXPECT_EQ(textOf(find(ticked.panel(), {"MissionReward"})), std::to_string(reward) + "XP");
    ASSERT_NE(ticked.tickAnim(), nullptr);
    // The tick waits on its first frame until playTickAnim starts it. A lozenge of the overall
    // type has no tick at all, so its tickAnim is null.
    EXPECT_EQ(ticked.tickAnim()->currentFrame(), 1);
    ticked.playTickAnim();
    EXPECT_TRUE(ticked.tickAnim()->isPlaying());
    EXPECT_EQ(overall.tickAnim(), nullptr);
}

TEST_F(MissionScreens, TheMissionsScreenShowsRankBarOrTopRankTotalAndEndsTheHint) {
    hub->gotoScreen("menu.MissionsScreen", true);
    auto* screen = dynamic_cast<menu::MissionsScreen*>(hub->screen().get());
    ASSERT_NE(screen, nullptr);
    auto indicator =
        std::dynamic_pointer_cast<MovieClip>(find(screen->buttonHolder(), {"RankIndicator"}));
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->currentLabel(), "Rank1");
    EXPECT_DOUBLE_EQ(indicator->getChildByName("BarFill")->scaleX(), 0)
        << "XP equal to the rank's requirement";
    // Opening this screen once is enough to complete the hint, whereas the pause screen needs
    // three openings.
    EXPECT_TRUE(Main::tutorialMan->isStepCompleted(utils::TutorialManager::MISSIONS));
    for (int slot = 1; slot <= 3; ++slot) {
        auto row = std::dynamic_pointer_cast<DisplayObjectContainer>(
            find(screen->buttonHolder(), {("Mission" + std::to_string(slot)).c_str()}));
        ASSERT_NE(row, nullptr);
        // The placeholder must be gone and the lozenge must be the row's last child, which puts it
        // in front of the row's other parts.
        EXPECT_EQ(row->getChildByName("MissionHolder"), nullptr);
        EXPECT_NE(
            std::dynamic_pointer_cast<MissionLozenge>(row->getChildAt(row->numChildren() - 1)),
            nullptr);
    }

    reachXp(7000);
    // The assertion pins 7000 XP to rank 10, the top one, on which the expectations below depend.
    ASSERT_EQ(Main::inventory->rank(), 10);
    hub->gotoScreen("menu.MissionsScreen", true);
    // The screen and its indicator are fetched again, because the earlier pointers belong to the
    // screen that was just replaced.
    screen = dynamic_cast<menu::MissionsScreen*>(hub->screen().get());
    indicator =
        std::dynamic_pointer_cast<MovieClip>(find(screen->buttonHolder(), {"RankIndicator"}));
    EXPECT_EQ(indicator->currentLabel(), "Rank10");
    // The top rank has no next threshold to fill towards, so the bar gives way to the plain total
    // with its thousands grouped.
    EXPECT_FALSE(indicator->getChildByName("BarFill")->visible());
    EXPECT_EQ(textOf(indicator->getChildByName("XPTotal")), "7,000xp");
}

// On every screen shape the rank, the three missions and the back button stand apart and on the
// screen: on a tall screen the missions spread downwards, and the back button goes with them.
// The rank bar's track is drawn over the menu's sky, where clouds drift: see-through, a cloud
// behind its empty part read as XP. Over a white and then a magenta backdrop in place of the
// sky, every point along the empty track shows the same colour, neither backdrop's.
TEST_F(MissionScreens, TheRankBarsTrackHidesWhatLiesBehindIt) {
    hub->gotoScreen("menu.MissionsScreen", true);
    ticks(30);
    auto* screen = dynamic_cast<menu::MissionsScreen*>(hub->screen().get());
    ASSERT_NE(screen, nullptr);
    auto indicator =
        std::dynamic_pointer_cast<MovieClip>(find(screen->buttonHolder(), {"RankIndicator"}));
    ASSERT_NE(indicator, nullptr);
    auto bar = indicator->getChildByName("BarFill");
    ASSERT_NE(bar, nullptr);
    ASSERT_DOUBLE_EQ(bar->scaleX(), 0) << "no XP: the whole track is empty";
    std::vector<platform::Point> along;
    // Three points near the start, the middle and the end of the track, 13 down from its top. They
    // are converted through the indicator, the bar's parent: the bar itself is scaled to zero
    // width, so points in its own space would all fall on one x.
    for (double x : {6.0, 230.0, 454.0}) {
        along.push_back(indicator->localToGlobal({bar->x() + x, bar->y() + 13}));
    }

    ASSERT_NE(Main::menuBackground, nullptr);
    Main::menuBackground->setVisible(false);
    auto backdrop = platform::make<platform::Bitmap>(std::make_shared<platform::BitmapData>(
        stage->stageWidth(), stage->stageHeight(), false, 0xFFFFFFFFu));
    // Index 0 puts the backdrop beneath everything else on the stage, where the hidden sky would
    // have shown.
    stage->addChildAt(backdrop, 0);
    platform::render::BackBuffer frame(stage->stageWidth(), stage->stageHeight());
    std::vector<std::uint32_t> seen[2];
    // The two colours differ only in green, 0xFF against 0x00. A track that let a tenth of the
    // backdrop through would therefore differ by about 25 in that channel between the two
    // pictures.
    const std::uint32_t colours[2] = {0xFFFFFFFFu, 0xFFFF00FFu};
    for (int i = 0; i < 2; ++i) {
        backdrop->bitmapData()->fillRect(
            platform::Rectangle(0, 0, stage->stageWidth(), stage->stageHeight()), colours[i]);
        // No tick runs between the two renderings, so nothing on the stage moves and any
        // difference comes from the backdrop alone.
        platform::render::sharedRenderer().renderStage(*stage, frame);
        for (const auto& p : along) {
            seen[i].push_back(frame.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
        }
    }
    for (std::size_t k = 0; k < along.size(); ++k) {
        SCOPED_TRACE("at " + std::to_string(along[k].x) + ", " + std::to_string(along[k].y));
        // Equal colours mean nothing shines through. The two checks after it make sure that the
        // points did not land on bare backdrop.
        EXPECT_EQ(seen[0][k], seen[1][k]) << std::hex << seen[0][k] << " / " << seen[1][k];
        EXPECT_NE(seen[0][k], colours[0]);
        EXPECT_NE(seen[1][k], colours[1]);
    }
}

TEST_F(MissionScreens, TheMissionsAndTheBackButtonStandApartOnEveryScreenShape) {
    // The shapes run from 3:2 and 16:9 to the wide 20:9, then to 4:3 and a square, so both spare
    // width and spare height are tried.
    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{1280, 720}, std::pair{2400, 1080},
                               std::pair{2048, 1536}, std::pair{1080, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // SetUp has already started a hub, and each pass starts another, so the running one is
        // stopped first.
        stop();
        start(w, h);
        hub->gotoScreen("menu.MissionsScreen", true);
        auto* screen = dynamic_cast<menu::MissionsScreen*>(hub->screen().get());
        ASSERT_NE(screen, nullptr);
        ticks(40);
        std::vector<std::pair<std::string, platform::Rectangle>> parts;
        for (const char* name :
             {"RankIndicator", "Mission1", "Mission2", "Mission3", "BackButton"}) {
            auto part = find(screen->buttonHolder(), {name});
            ASSERT_NE(part, nullptr) << name;
            // Bounds are taken in stage coordinates, so that boxes from different parents can be
            // compared with each other and with the screen's height.
            parts.emplace_back(name, part->getBounds(stage.get()));
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& [name, box] = parts[i];
            EXPECT_GE(box.top(), 0) << name;
            EXPECT_LE(box.bottom(), h) << name;
            // Starting at i + 1 compares each pair once, ten pairs for the five parts, and never a
            // box with itself.
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(box.intersects(parts[j].second)) << name << " and " << parts[j].first;
            }
        }
    }
}

TEST_F(MissionScreens, ThePauseScreenLeavesOnceOverTheTopAndCountsHintDismissals) {
    hub->gotoScreen("menu.PauseScreen", true);
    auto* pause = dynamic_cast<menu::PauseScreen*>(hub->screen().get());
    ASSERT_NE(pause, nullptr);
    EXPECT_NE(find(pause->panel(), {"MissionsContainer", "Mission1"}), nullptr);
    ticks(20);
    EXPECT_EQ(pause->screenAsset->currentLabel(), "Idle");
    // Two exits three frames apart must still end in a single departure, which the count of 1
    // below checks.
    pause->exit();
    ticks(3);
    pause->exit(); // a second press starts the slide again
    ticks(30);
    EXPECT_EQ(heardCount("Screen out Pause screen exit"), 1u);
    // One opening is only the first of the three it takes to give up the hint.
    EXPECT_FALSE(Main::tutorialMan->isStepCompleted(utils::TutorialManager::MISSIONS));
}

TEST_F(MissionScreens, TheThirdPauseScreenGivesUpTheMissionsHint) {
    for (int opened = 1; opened <= 3; ++opened) {
        hub->gotoScreen("menu.PauseScreen", opened == 1);
        ticks(2);
        // Checking after every opening expects false, false, true, so giving up too early fails
        // just as never giving up does.
        EXPECT_EQ(Main::tutorialMan->isStepCompleted(utils::TutorialManager::MISSIONS), opened == 3)
            << opened;
    }
}

TEST_F(MissionScreens, ThePauseScreensSoundButtonsFollowTheSwitch) {
    // The switch is set before the screen opens, so the buttons have to pick up the stored setting
    // rather than a change made in front of them.
    Main::preferences->setSoundMute(true);
    hub->gotoScreen("menu.PauseScreen", true);
    auto* pause = dynamic_cast<menu::PauseScreen*>(hub->screen().get());
    ASSERT_NE(pause, nullptr);
    ticks(20);
    auto on = find(pause->buttonHolder(), {"SoundOnButton"});
    auto off = find(pause->buttonHolder(), {"SoundOffButton"});
    ASSERT_TRUE(on && off);
    // The button shown tells the present state: the off button while muted. Tapping it turns the
    // sound on and swaps the two.
    EXPECT_TRUE(off->visible());
    EXPECT_FALSE(on->visible());
    const auto b = off->getBounds(stage.get());
    tap(b.left() + b.width / 2, b.top() + b.height / 2);
    EXPECT_TRUE(on->visible());
    EXPECT_FALSE(off->visible());
    EXPECT_EQ(heardCount("Button clicked Pause screen sound fx"), 1u);
}

TEST_F(MissionScreens, OneMissionTicksAddsItsXpDrawsTheNextMissionAndRestsOnOk) {
    // Starting from 10 rather than 0 shows that the reward is added to the total and does not
    // replace it.
    Main::inventory->addXp(10);
    const auto reward = Main::missionMan->getMissionXPReward(1);
    const auto before = Main::missionMan->mission(1)->id();
    // The list has one place per slot and holds mission ids, not slot numbers; an empty place
    // means that slot has nothing to show.
    auto* popUp = showPopUp({before, std::nullopt, std::nullopt});
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->state(), MissionCompletePopUp::STATE_MISSION_COMPLETE_ANIM);
    runUntil([&] { return popUp->state() == MissionCompletePopUp::STATE_ADDING_XP; });
    // The inventory already holds the whole reward when the state is entered. The filling bar that
    // follows only displays it.
    EXPECT_EQ(Main::inventory->xpTotal(), 10 + reward);
    // Frame 78 is where the pop-up comes to rest, and the tests below wait for it as the end of
    // the sequence.
    runUntil([&] { return popUp->animHolder()->currentFrame() == 78; });
    EXPECT_NE(Main::missionMan->mission(1)->id(), before) << "drawn and saved before OK";
    auto ok = popUp->animHolder()->getChildByName("OkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->visible());
    EXPECT_FALSE(popUp->isRankUp());
    // Twenty idle frames at rest give a pop-up that closes by itself the time to do so and be
    // caught.
    ticks(20);
    EXPECT_EQ(heardCount("Screen out Mission complete popup"), 0u) << "only OK closes it";
    const auto b = ok->getBounds(stage.get());
    tap(b.left() + b.width / 2, b.top() + b.height / 2);
    ticks(20);
    EXPECT_EQ(heardCount("Screen out Mission complete popup"), 1u);
}

TEST_F(MissionScreens, XpCrossingARankFillsTheBarRanksUpAndFillsTheNewBarWithTheRest) {
    const auto reward = Main::missionMan->getMissionXPReward(1);
    // Without this the start would be at or past rank 2's threshold. With a reward of 50, for
    // example, the pop-up starts from 70, adds 30 to reach 100, and has 20 left for the new rank.
    ASSERT_GT(reward, 20);
    reachXp(120 - reward); // 20 XP short of rank 2 at 100, 20 more beyond it
    auto* popUp = showPopUp({1, std::nullopt, std::nullopt});
    ASSERT_NE(popUp, nullptr);
    runUntil([&] { return popUp->state() == MissionCompletePopUp::STATE_ADDING_XP; });
    EXPECT_EQ(Main::inventory->xpTotal(), 100) << "the first step stops at the threshold";
    runUntil([&] { return popUp->state() == MissionCompletePopUp::STATE_NEW_RANK_ANIM; });
    // The old rank's bar must be full when the rank-up begins. The same bar is read again at rest,
    // when it belongs to the new rank.
    EXPECT_NEAR(find(popUp->animHolder(), {"BkPanel", "BarFill"})->scaleX(), 1, 1e-6);
    runUntil([&] { return popUp->animHolder()->currentFrame() == 78; });
    EXPECT_EQ(Main::inventory->xpTotal(), 120);
    EXPECT_EQ(Main::inventory->rank(), 2);
    EXPECT_TRUE(popUp->isRankUp());
    // Rank 2 runs from 100 to 300: the rest fills a tenth of the new bar.
    EXPECT_NEAR(find(popUp->animHolder(), {"BkPanel", "BarFill"})->scaleX(), 0.1, 1e-6);
}

TEST_F(MissionScreens, TwoMissionsPlayFifteenFramesApartAndOkComesWithTheLast) {
    auto* popUp = showPopUp({1, 2, std::nullopt});
    ASSERT_NE(popUp, nullptr);
    runUntil(
        [&] { return popUp->state() == MissionCompletePopUp::STATE_WAITING_FOR_NEXT_COMPLETE; });
    auto ok = popUp->animHolder()->getChildByName("OkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->visible()) << "hidden while a mission waits";
    // The count starts on the frame the wait was entered, so it is the exact length of the wait.
    // If the second mission never began, runUntil would give its limit of 400 and the comparison
    // would fail.
    EXPECT_EQ(runUntil([&] {
                  return popUp->state() == MissionCompletePopUp::STATE_MISSION_COMPLETE_ANIM;
              }),
              MissionCompletePopUp::NEXT_MISSION_WAIT);
    // The index counts from zero, so 1 is the second mission.
    EXPECT_EQ(popUp->currMission(), 1);
    runUntil([&] { return popUp->animHolder()->currentFrame() == 78; });
    // The button is looked up again rather than trusting that the clip still holds the same one
    // many frames later.
    ok = popUp->animHolder()->getChildByName("OkButton");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->visible());
}

TEST_F(MissionScreens, XpExactlyOnTheThresholdRanksUpWithNoSecondStep) {
    const auto reward = Main::missionMan->getMissionXPReward(1);
    // A single addXp is enough because the total stays under 100 and no rank is crossed. The
    // mission's reward then lands on exactly 100.
    Main::inventory->addXp(100 - reward); // rank 2 needs 100
    auto* popUp = showPopUp({1, std::nullopt, std::nullopt});
    ASSERT_NE(popUp, nullptr);
    int steps = 0;
    std::string last;
    runUntil([&] {
        // A step is counted when the state changes to adding XP, not on each frame spent in it. XP
        // going past the threshold would enter the state a second time for the rest.
        if (popUp->state() != last && popUp->state() == MissionCompletePopUp::STATE_ADDING_XP) {
            ++steps;
        }
        last = popUp->state();
        return popUp->animHolder()->currentFrame() == 78;
    });
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(popUp->isRankUp());
    EXPECT_EQ(Main::inventory->rank(), 2);
}

TEST_F(MissionScreens, AtTheTopRankTheTotalCountsUpAndNoRankUpIsReported) {
    reachXp(7000);
    const auto reward = Main::missionMan->getMissionXPReward(1);
    auto* popUp = showPopUp({1, std::nullopt, std::nullopt});
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->isMaxRank());
    // Stopping on entry to the fill lets the next runUntil measure how many frames the fill lasts.
    runUntil([&] { return popUp->state() == MissionCompletePopUp::STATE_ADDING_XP; });
    auto total = find(popUp->animHolder(), {"BkPanel", "XPTotal"});
    const int fill =
        runUntil([&] { return popUp->state() != MissionCompletePopUp::STATE_ADDING_XP; });
    // One frame either way is allowed, since the state may change at either edge of a tick.
    EXPECT_GE(fill, MissionCompletePopUp::FILL_TIME - 1);
    EXPECT_LE(fill, MissionCompletePopUp::FILL_TIME + 1);
    // By the end of the fill the text must have reached the full sum, not a value from part of the
    // way there.
    EXPECT_EQ(textOf(total), Main::formatCoinCount(7000 + reward) + "xp");
    EXPECT_FALSE(popUp->isRankUp());
}

// The hub's own route, as a dive's report takes it: the missions of the chosen slots are met,
// the mission manager says so, the hub counts them and shows the pop-up, and OK is pressed at a
// chosen moment. However early it comes, each mission's XP is paid once, its slot draws one new
// mission, and the count stays what the hub counted.
struct EarlyOkCase {
    const char* name;
    // Slot numbers count from 1.
    std::vector<int> slots;
    // The missions' XP ends 20 past rank 2's threshold (100), else a fresh profile's 0.
    bool crossesRank;
    // FirstAnswer means the first frame on which the button can be pressed at all; the others wait
    // for a state or for the resting frame.
    enum Moment { FirstAnswer, DuringFill, AtRankUp, AtRest } press;
    // GoogleTest finds this overload by the argument's type and prints the case's name in its
    // messages instead of the object's bytes.
    friend void PrintTo(const EarlyOkCase& c, std::ostream* out) { *out << c.name; }
};

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class MissionPopUpOk : public MissionScreens, public ::testing::WithParamInterface<EarlyOkCase> {
protected:
    static bool pressNow(const MissionCompletePopUp& popUp, EarlyOkCase::Moment moment) {
        switch (moment) {
        case EarlyOkCase::FirstAnswer:
            // No condition of its own: the press then depends only on the button being shown,
            // which the test's loop checks.
            return true;
        case EarlyOkCase::DuringFill:
            return popUp.state() == MissionCompletePopUp::STATE_ADDING_XP;
        case EarlyOkCase::AtRankUp:
            return popUp.state() == MissionCompletePopUp::STATE_NEW_RANK_ANIM;
        case EarlyOkCase::AtRest:
            return popUp.animHolder()->currentFrame() == 78;
        }
        // Reached only by a value outside the enumerators.
        return false;
    }
};

TEST_P(MissionPopUpOk, EachMissionIsPaidOnceAndItsSlotRenewedHoweverEarlyOkComes) {
    const EarlyOkCase& c = GetParam();
    std::int32_t rewards = 0;
    for (int slot : c.slots) {
        // The rewards are read by slot while the old missions are still there, since each slot
        // holds another mission by the end.
        rewards += Main::missionMan->getMissionXPReward(slot);
    }
    if (c.crossesRank) {
        ASSERT_GT(rewards, 20);
        // The total starts below 100 because the rewards exceed 20, and it must finish at 120.
        reachXp(120 - rewards);
    }
    // Taken after reachXp, so the later comparisons measure only what the pop-up adds.
    const std::int32_t xpBefore = Main::inventory->xpTotal();
    const int rankBefore = Main::inventory->rank();
    const auto counted = Main::playerStats->missionsCompleted();
    const auto startedBefore = Main::missionMan->missionsStarted().size();

    hub->gotoScreen("menu.MissionsScreen", true);
    ticks(1);
    utils::MissionEvent::MissionIds ids{};
    std::vector<std::int32_t> completed;
    for (int slot : c.slots) {
        auto* mission = const_cast<utils::MissionDesc*>(Main::missionMan->mission(slot));
        ASSERT_NE(mission, nullptr);
        for (auto& goal : mission->goals) {
            // A mission is complete only when all its goals are met, so each one is raised to its
            // target.
            goal.progress = goal.targetValue;
        }
        ASSERT_TRUE(mission->isComplete());
        // The place is the slot less one: slots 1 and 3 fill places 0 and 2 and leave the middle
        // one empty.
        ids[slot - 1] = mission->id();
        completed.push_back(mission->id());
    }
    utils::MissionEvent done(utils::MissionEvent::COMPLETE, ids);
    Main::missionMan->dispatchEvent(done);
    // The hub must have raised the pop-up by the time dispatchEvent returns, as no frame has run
    // in between.
    auto* popUp = dynamic_cast<MissionCompletePopUp*>(hub->popUp().get());
    ASSERT_NE(popUp, nullptr);
    // The count goes up with the event itself, before any press. It is compared again after the
    // exit to catch a second counting.
    EXPECT_EQ(Main::playerStats->missionsCompleted(), counted + int(c.slots.size()));

    // The OK button as a player finds it: shown, on the stage, and it is the moment.
    bool pressed = false;
    for (int i = 0; i < 400 && !pressed; ++i) {
        auto ok = popUp->animHolder()->getChildByName("OkButton");
        // A button that is visible but detached from the stage cannot be tapped, so both are
        // required. The loop goes on frame by frame until the chosen moment comes.
        if (ok && ok->visible() && ok->stage() != nullptr && pressNow(*popUp, c.press)) {
            const auto b = ok->getBounds(stage.get());
            tap(b.left() + b.width / 2, b.top() + b.height / 2);
            pressed = true;
        } else {
            ticks(1);
        }
    }
    // From here on the raw pop-up pointer is not used: this test keeps no share of it, and the hub
    // lets it go on the way out.
    ASSERT_TRUE(pressed) << c.name;
    ticks(120);
    EXPECT_EQ(heardCount("Screen out Mission complete popup"), 1u) << c.name;
    EXPECT_FALSE(hub->popUp()) << c.name;

    EXPECT_EQ(Main::inventory->xpTotal(), xpBefore + rewards) << c.name;
    EXPECT_EQ(Main::playerStats->missionsCompleted(), counted + int(c.slots.size())) << c.name;
    // Two slots must add exactly two, so a slot drawn twice, once by the animation and once by OK,
    // would show up here.
    EXPECT_EQ(Main::missionMan->missionsStarted().size(), startedBefore + c.slots.size())
        << c.name << ": one new mission per slot";
    for (int slot : c.slots) {
        const auto* now = Main::missionMan->mission(slot);
        ASSERT_NE(now, nullptr);
        EXPECT_FALSE(now->isComplete()) << c.name << " slot " << slot;
        // The new mission is compared with all those just completed, so slot 1 may not draw the
        // one slot 3 has just finished either.
        EXPECT_EQ(std::count(completed.begin(), completed.end(), now->id()), 0)
            << c.name << " slot " << slot;
    }
    // Every rank the XP reaches is reached, and the hub pays each one at the exit.
    int rank = 1;
    // The expected rank is worked out from the ranks data, not from the inventory. At 120 XP, rank
    // 2 at 100 is passed and rank 3 at 300 stops the walk, giving 2. A null entry past the last
    // rank ends it too.
    while (const auto* next = Main::ranks->getParamsById(rank + 1)) {
        if (next->integer("xpRequired") > Main::inventory->xpTotal()) {
            break;
        }
        ++rank;
    }
    EXPECT_EQ(Main::inventory->rank(), rank) << c.name;
    if (c.crossesRank) {
        // Makes sure that a crossing case really gained a rank; otherwise the loop below would run
        // zero times and check nothing.
        EXPECT_GT(rank, rankBefore) << c.name;
    }
    for (int gained = rankBefore + 1; gained <= rank; ++gained) {
        // The achievement's number is the rank less one, so reaching rank 2 fills achievement 1.
        EXPECT_DOUBLE_EQ(Main::achievementMan->getAchievementProgress(gained - 1), 100)
            << c.name << ": rank " << gained;
    }
}

// AtRankUp appears only with a rank crossed, because the press waits for the rank-up state and the
// test fails after 400 frames without it. The case names become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Moments, MissionPopUpOk,
    ::testing::Values(EarlyOkCase{"FirstAnswer", {1}, false, EarlyOkCase::FirstAnswer},
                      EarlyOkCase{"DuringFill", {1}, false, EarlyOkCase::DuringFill},
                      EarlyOkCase{"AtRest", {1}, false, EarlyOkCase::AtRest},
                      EarlyOkCase{"FirstAnswerAcrossARank", {1}, true, EarlyOkCase::FirstAnswer},
                      EarlyOkCase{"FillBeforeTheRankUp", {1}, true, EarlyOkCase::DuringFill},
                      EarlyOkCase{"AtTheRankUp", {1}, true, EarlyOkCase::AtRankUp},
                      EarlyOkCase{"AtRestAcrossARank", {1}, true, EarlyOkCase::AtRest},
                      EarlyOkCase{
                          "TwoMissionsFirstAnswer", {1, 3}, false, EarlyOkCase::FirstAnswer},
                      EarlyOkCase{"TwoMissionsAtRest", {1, 3}, false, EarlyOkCase::AtRest}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
