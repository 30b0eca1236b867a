// The achievements screen on the real hub, the real achievements table and the player's stored
// progress: which achievements are listed, the three panel states, the counters and scrolling.
#include "main/HubWorld.h"

#include "game/data/AchievementsData.h"
#include "menu/screens/AchievementsScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "utils/AchievementManager.h"
#include "vorn/ui/InertialScroller.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using menu::AchievementsScreen;
using menutest::find;
using menutest::textOf;
using platform::DisplayObject;
using platform::DisplayObjectContainer;

// These rules are static functions of the screen, so they are tested without a hub. Percentages
// round to the nearest whole number: 33.4 gives "33%" and 33.5 gives "34%". So 99.5 already reads
// "100%" although the achievement is not yet earned.
TEST(AchievementsRules, PercentColourAndListing) {
    struct Percent {
        double progress;
        const char* shown;
    };
    for (const Percent& c : {Percent{1, "1%"}, Percent{33.4, "33%"}, Percent{33.5, "34%"},
                             Percent{99.4, "99%"}, Percent{99.5, "100%"}}) {
        EXPECT_EQ(AchievementsScreen::percentText(c.progress), c.shown) << c.progress;
    }
    EXPECT_EQ(AchievementsScreen::pieColour("AchievementHolder_Yellow"), 0xFFF600u);
    EXPECT_EQ(AchievementsScreen::pieColour("AchievementHolder_Turquoise"), 0x32CDD2u);
    // The purple holder gives 0, unlike the two with a colour of their own.
    EXPECT_EQ(AchievementsScreen::pieColour("AchievementHolder_Purple"), 0u);

    auto record = [](std::initializer_list<std::pair<const std::string, std::string>> fields) {
        game::DataRecord r;
        r.fields = fields;
        return r;
    };
    const game::DataRecord shown = record({{"isHidden", "false"}});
    const game::DataRecord hidden = record({{"isHidden", "true"}});
    // This record has no isHidden field at all, which must count as hidden.
    const game::DataRecord unsaid = record({});
    const game::DataRecord capital = record({{"isHidden", "False"}});
    struct Listing {
        const game::DataRecord* record;
        double progress;
        bool listed;
    };
    // Only the exact text "false" lists a record without progress; a missing field or "False" does
    // not. Any progress above zero lists the others, and 0.5 is enough.
    for (const Listing& c :
         {Listing{&shown, 0, true}, Listing{&hidden, 0, false}, Listing{&hidden, 0.5, true},
          Listing{&unsaid, 0, false}, Listing{&capital, 0, false}, Listing{&capital, 100, true}}) {
        EXPECT_EQ(AchievementsScreen::isListed(*c.record, c.progress), c.listed)
            << c.record->text("isHidden") << " at " << c.progress;
    }
}

// The fixture starts the hub at 960 by 640 but opens no screen. A test first stores the progress
// it needs and then calls open(), so the panels are built from that progress.
struct AchievementsScreenWorld : hubtest::HubWorld {
    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
    }

    AchievementsScreen* open() {
        hub->gotoScreen("menu.AchievementsScreen", true);
        // The fixture takes a share of the screen before handing out a raw pointer, so the pointer
        // stays good until the next open() or a reset of held.
        held = hub->screen();
        return dynamic_cast<AchievementsScreen*>(held.get());
    }

    // The listed panel whose name reads `name`; none when it is not listed.
    static std::shared_ptr<DisplayObjectContainer> panelNamed(const AchievementsScreen& screen,
                                                              const std::string& name) {
        // Panels are told apart by the name they show, and the first match wins, so this relies on
        // names being unique in the table.
        for (int i = 0; i < screen.holder()->numChildren(); ++i) {
            auto panel =
                std::dynamic_pointer_cast<DisplayObjectContainer>(screen.holder()->getChildAt(i));
            if (textOf(find(panel, {"LabelHolder", "AchievementName"})) == name) {
                return panel;
            }
        }
        return nullptr;
    }

    // The first ids of the real table that are hidden and that are shown from the start.
    std::vector<int> idsWhereHidden(bool hidden, std::size_t count) const {
        // Ids start at 1 and may have gaps, which are skipped. The result is in ascending order
        // and may be shorter than count, so callers that need an exact number check the size.
        // Everything but the text "true" counts as not hidden here.
        std::vector<int> ids;
        for (int id = 1; id <= Main::achievements->highestId && ids.size() < count; ++id) {
            const auto* record = Main::achievements->getParamsById(id);
            if (record != nullptr && (record->text("isHidden") == "true") == hidden) {
                ids.push_back(id);
            }
        }
        return ids;
    }

    // The id must have a record, as those from idsWhereHidden() do; the result of the lookup is
    // used unchecked.
    static std::string nameOf(int id) {
        return Main::achievements->getParamsById(id)->text("name");
    }

    // The screen opened last. It is shared with the hub, so it has to be let go before the hub is
    // stopped in the middle of a test.
    std::shared_ptr<vorn::framework::Screen> held;
};

TEST_F(AchievementsScreenWorld, ListsByRuleInIdOrderWithTheThreePanelStates) {
    const auto hidden = idsWhereHidden(true, 2);
    const auto shown = idsWhereHidden(false, 4);
    ASSERT_EQ(hidden.size(), 2u);
    ASSERT_EQ(shown.size(), 4u);
    auto* achievements = Main::achievementMan;
    // Of the two hidden achievements only the second gets progress, so one must appear and the
    // other stay out. The shown ones cover no progress, a part, nearly all and all; shown[0] is
    // left untouched for the first of these.
    achievements->setAchievementProgress(hidden[1], 1);
    achievements->setAchievementProgress(shown[1], 33.4);
    achievements->setAchievementProgress(shown[2], 99.5);
    achievements->setAchievementProgress(shown[3], 100);

    auto* screen = open();
    ASSERT_NE(screen, nullptr);

    // Listed: every record shown from the start, and hidden ones with progress, 125 apart with
    // no gap where a hidden one was left out.
    int expected = 0;
    for (int id = 1; id <= Main::achievements->highestId; ++id) {
        const auto* record = Main::achievements->getParamsById(id);
        if (record == nullptr) {
            continue;
        }
        auto panel = panelNamed(*screen, record->text("name"));
        const bool listed =
            AchievementsScreen::isListed(*record, achievements->getAchievementProgress(id));
        // This has to stop the test on a mismatch, because the lines below use the panel whenever
        // the rule says it is listed.
        ASSERT_EQ(panel != nullptr, listed) << id;
        if (listed) {
            EXPECT_EQ(panel->y(), AchievementsScreen::PANEL_DISTANCE * expected) << id;
            EXPECT_EQ(textOf(find(panel, {"LabelHolder", "Reward"})),
                      record->text("appleGameCenterPoints") + "pts");
            ++expected;
        }
    }
    EXPECT_EQ(panelNamed(*screen, nameOf(hidden[0])), nullptr);
    // The loop finds missing panels; this finds extra ones, such as a record listed twice.
    EXPECT_EQ(screen->holder()->numChildren(), expected);

    // One row for each look of a panel: nothing, a pie with its percentage, or the earned icon.
    // The percentage is compared only where a pie is expected.
    struct State {
        int id;
        bool pie;
        const char* percent;
        bool icon;
    };
    // The row for shown[2] marks the border: at 99.5 the label says "100%" but the pie remains,
    // and only a full 100 brings the icon.
    for (const State& c :
         {State{hidden[1], true, "1%", false}, State{shown[0], false, "", false},
          State{shown[1], true, "33%", false}, State{shown[2], true, "100%", false},
          State{shown[3], false, "", true}}) {
        auto panel = panelNamed(*screen, nameOf(c.id));
        ASSERT_NE(panel, nullptr) << c.id;
        auto progress = find(panel, {"Progress"});
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->visible(), c.pie) << c.id;
        // Hiding the pie is not enough: its drawing has to be empty too when there is nothing to
        // show.
        auto fill = std::dynamic_pointer_cast<platform::Sprite>(find(progress, {"FillHolder"}));
        ASSERT_NE(fill, nullptr);
        EXPECT_EQ(!fill->graphics().empty(), c.pie) << c.id;
        if (c.pie) {
            EXPECT_EQ(textOf(find(progress, {"Label"})), c.percent);
        }
        // The icon holder is looked up by name and must be missing altogether until the
        // achievement is earned.
        auto icons = std::dynamic_pointer_cast<DisplayObjectContainer>(find(panel, {"IconHolder"}));
        EXPECT_EQ(icons != nullptr, c.icon) << c.id;
        if (icons) {
            EXPECT_EQ(icons->getChildAt(0)->name() == "Placeholder", false)
                << "the earned icon takes the placeholder's place";
        }
    }
}

// Every name, the longest too, shows whole on its panel's one line.
TEST_F(AchievementsScreenWorld, EveryNameFitsItsPanel) {
    // Hidden achievements are listed only with some progress, so each gets 1 to bring its name
    // onto the screen. The limit of 1000 is there to take them all.
    for (int id : idsWhereHidden(true, 1000)) {
        Main::achievementMan->setAchievementProgress(id, 1);
    }
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    int checked = 0;
    for (int i = 0; i < screen->holder()->numChildren(); ++i) {
        auto panel =
            std::dynamic_pointer_cast<DisplayObjectContainer>(screen->holder()->getChildAt(i));
        // The shared pointer from find() is gone after this statement, but the panel held above
        // still owns the field.
        auto* name = dynamic_cast<platform::TextField*>(
            find(panel, {"LabelHolder", "AchievementName"}).get());
        if (name == nullptr) {
            continue;
        }
        // The text has to leave 4 units of the field's width free, with half a unit of tolerance:
        // a field 200 wide takes a text up to 196.5.
        EXPECT_LE(name->textWidth() + 4, name->width() + 0.5) << name->text();
        ++checked;
    }
    // Panels without a name field are skipped, so without a minimum the test could pass having
    // measured nothing.
    EXPECT_GT(checked, 30);
}

// Two achievements at 100 must give "2/" and the size of the table. The expected strings come from
// std::to_string, which puts no comma into a number of four digits or more.
TEST_F(AchievementsScreenWorld, CountersReadEarnedAndPointsOutOfAllWithoutGrouping) {
    const auto shown = idsWhereHidden(false, 2);
    Main::achievementMan->setAchievementProgress(shown[0], 100);
    Main::achievementMan->setAchievementProgress(shown[1], 100);
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    auto buttons = screen->buttonHolder();
    EXPECT_EQ(textOf(find(buttons, {"AchievementCounter", "Value"})),
              "2/" + std::to_string(Main::achievements->count));
    const int points = Main::achievementMan->achievementPoints();
    // Zero points would make the next comparison hold even if nothing had been counted.
    EXPECT_GT(points, 0);
    EXPECT_EQ(textOf(find(buttons, {"AchievementPoints", "Value"})),
              std::to_string(points) + "/" +
                  std::to_string(Main::achievementMan->totalAchievementPoints()));
}

TEST_F(AchievementsScreenWorld, IdsWithGapsAreAllVisitedAndAShortListFillsTheTrack) {
    // A table of three records at ids 1, 2 and 4.
    game::AchievementsData gaps({});
    // Ids are used as indices, so id 4 needs five slots. Slots 0 and 3 stay without a record, and
    // 3 is the gap.
    gaps.lookUp.resize(5);
    for (int id : {1, 2, 4}) {
        auto r = std::make_shared<game::DataRecord>();
        r->fields = {{"name", "Achievement " + std::to_string(id)},
                     {"isHidden", "false"},
                     {"appleGameCenterPoints", "5"},
                     {"panelAsset", "AchievementHolder_Blue"}};
        gaps.lookUp[id] = r;
    }
    gaps.count = 3;
    ASSERT_EQ(gaps.count, 3);
    auto* real = Main::achievements;
    // The table is a local, so Main's pointer goes back right after the screen is built, before
    // any ASSERT can leave the function and keep it pointing at a dead object.
    Main::achievements = &gaps;
    auto* screen = open();
    Main::achievements = real;
    ASSERT_NE(screen, nullptr);

    ASSERT_EQ(screen->holder()->numChildren(), 3);
    // Id 4 is the third record, so it stands at place 2: the gap at 3 takes no room.
    EXPECT_EQ(panelNamed(*screen, "Achievement 4")->y(), 2 * AchievementsScreen::PANEL_DISTANCE);
    EXPECT_LT(screen->contentHeight(), AchievementsScreen::LIST_PANEL_HEIGHT);

    auto bar = std::dynamic_pointer_cast<DisplayObjectContainer>(
        find(screen->buttonHolder(), {"AchievementScroller"}));
    ASSERT_NE(bar, nullptr);
    ticks(2);
    // With the whole list in view there is nothing to scroll, and the thumb is as long as its
    // track.
    EXPECT_DOUBLE_EQ(bar->getChildByName("Thumb")->height(),
                     bar->getChildByName("Track")->height());
}

TEST_F(AchievementsScreenWorld, ADragScrollsTheListAndAQuickTapDoesNot) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // A list that fits its window could not scroll, and the drag below would prove nothing.
    ASSERT_GT(screen->contentHeight(), AchievementsScreen::LIST_PANEL_HEIGHT);
    ticks(20); // the slide in
    auto thumb = find(screen->buttonHolder(), {"AchievementScroller", "Thumb"});
    ASSERT_NE(thumb, nullptr);
    const double thumbTop = thumb->y();

    // A press and release on a resting list, and a press moved at once: both within a tap.
    tap(480, 400);
    // All three events are queued before a tick runs, so the finger is never held down across a
    // frame even though it moves 100 units.
    stage->queuePointer(platform::PointerKind::Down, 480, 400);
    stage->queuePointer(platform::PointerKind::Move, 480, 300);
    stage->queuePointer(platform::PointerKind::Up, 480, 300);
    ticks(10);
    EXPECT_EQ(screen->holder()->y(), 0);

    stage->queuePointer(platform::PointerKind::Down, 480, 500);
    // Holding the press for a few ticks before the first move is what sets this drag apart from
    // the quick tap above.
    ticks(6);
    // Six moves of 40, each in a tick of its own, take the finger from 500 up to 260, a way of
    // 240. The list is then asked for more than 150 only, which leaves room for how the scroller
    // starts and settles.
    for (int y = 460; y >= 260; y -= 40) {
        stage->queuePointer(platform::PointerKind::Move, 480, y);
        ticks(1);
    }
    stage->queuePointer(platform::PointerKind::Up, 480, 260);
    ticks(30);
    EXPECT_LT(screen->holder()->y(), -150);
    // List and thumb run in opposite directions: the content goes up while the thumb goes down its
    // track.
    EXPECT_GT(thumb->y(), thumbTop);
    // The scroller counts downwards from zero, so the holder's position is its value with the sign
    // turned.
    EXPECT_DOUBLE_EQ(screen->holder()->y(), -screen->scroller()->scrollPos());
}

// A drag that leaves the list with the button down lets go there; leaving it with the button up
// starts nothing.
TEST_F(AchievementsScreenWorld, ADragThatLeavesTheListLetsGo) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ticks(20); // the slide in
    const auto& idle = vorn::ui::InertialScroller::STATE_IDLE;
    const auto& dragging = vorn::ui::InertialScroller::STATE_DRAGGING;

    // First a pointer that crosses the list and leaves it without ever being pressed; the scroller
    // must stay idle.
    stage->queuePointer(platform::PointerKind::Move, 480, 400);
    ticks(1);
    stage->queuePointer(platform::PointerKind::Move, 5, 5);
    ticks(1);
    EXPECT_EQ(screen->scroller()->state(), idle);

    stage->queuePointer(platform::PointerKind::Down, 480, 500);
    ticks(6);
    for (int y = 460; y >= 380; y -= 40) {
        stage->queuePointer(platform::PointerKind::Move, 480, y);
        ticks(1);
    }
    // Without this the checks for "no longer dragging" would pass even if the drag had never
    // begun.
    ASSERT_EQ(screen->scroller()->state(), dragging);
    stage->queuePointer(platform::PointerKind::Move, 5, 5);
    ticks(1);
    // The state is only asked not to be dragging, rather than to be idle, because a released list
    // may still be gliding.
    EXPECT_NE(screen->scroller()->state(), dragging);
    // The late release outside must not bring the drag back either.
    stage->queuePointer(platform::PointerKind::Up, 5, 5);
    ticks(1);
    EXPECT_NE(screen->scroller()->state(), dragging);
}

TEST_F(AchievementsScreenWorld, BackSendsTheProfileBackNameAndTheHubReturns) {
    registerStandIns(true);
    // The main menu has to be the current screen before the transition, since it is the one the
    // hub must return to.
    hub->gotoScreen(Main::MAIN_MENU, true);
    ticks(2);
    hub->transitionToScreen("menu.AchievementsScreen", true, 0);
    ticks(20);
    auto* screen = dynamic_cast<AchievementsScreen*>(hub->screen().get());
    ASSERT_NE(screen, nullptr);
    auto back = screen->buttonHolder()->getChildByName("BackButton");
    const auto b = back->getBounds(stage.get());
    tap(b.left() + b.width / 2, b.top() + b.height / 2);
    ticks(40);
    // Exactly one click may be heard. The name in it is that of the profile screen, and the hub
    // must still take it as the way back from here.
    EXPECT_EQ(heardCount("Button clicked Profile screen back"), 1u);
    EXPECT_EQ(hub->currScreenName(), Main::MAIN_MENU);
}

// On a tall screen the back button spreads downwards below the list panel, so the two no longer
// meet at the panel's left edge; on every screen it stays on the screen.
TEST_F(AchievementsScreenWorld, TheBackButtonStandsBelowTheListOnTallScreens) {
    struct Case {
        int width, height;
        bool below; // the button's top clears the panel's frame under the list window
    };
    for (const Case& c : {Case{960, 640, false}, Case{2400, 1080, false}, Case{2048, 1536, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // SetUp() has already started a hub, so each size, the first too, needs a stop and a new
        // start. The fixture's share of the old screen goes first, or that screen would outlive
        // its hub.
        held.reset();
        stop();
        start(c.width, c.height);
        ticks(1);
        AchievementsScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        // The boxes are measured only after the slide in, when button and panel have come to rest.
        ticks(40);
        auto back = find(screen->buttonHolder(), {"BackButton"});
        auto window = find(screen->buttonHolder(), {"AchievementPanel", "ListMask"});
        ASSERT_TRUE(back && window);
        const auto backBox = back->getBounds(stage.get());
        EXPECT_LE(backBox.bottom(), c.height);
        // The panel's frame and shadow reach 20 design units below the window.
        const double frame = 20 * Main::menuScaler;
        // The comparison works both ways: on the two wider shapes the button must not clear the
        // frame, and on 2048 by 1536 it must.
        EXPECT_EQ(backBox.top() > window->getBounds(stage.get()).bottom() + frame, c.below);
    }
}

} // namespace
