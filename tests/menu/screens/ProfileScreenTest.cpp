// The profile screen on the real hub and the player's real statistics: the service name, the
// statistic rows with their leaders, the paper behind them and the scrolled sheet.
#include "main/HubWorld.h"

#include "menu/screens/ProfileScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/display/TextField.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/ui/InertialScroller.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

using menu::ProfileScreen;
using menutest::find;
using menutest::textOf;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::TextField;

// The result is used at once by the callers, so the row must really have a text field of that
// name.
std::shared_ptr<TextField> field(const DisplayObjectContainer& row, const char* name) {
    return row.getChildByNameAs<TextField>(name);
}

// Each test gets a new 960 by 640 hub with one frame run, and opens the profile screen itself once
// its statistics or sign-in state are in place.
struct ProfileScreenWorld : hubtest::HubWorld {
    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
    }
    void TearDown() override {
        // The sign-in flag and the player belong to Main, not to one hub, so they are cleared here
        // to keep a signed-in case from reaching the next test.
        Main::isCloudGaming = false;
        Main::googlePlayer.reset();
        HubWorld::TearDown();
    }

    ProfileScreen* open() {
        hub->gotoScreen("menu.ProfileScreen", true);
        // The share in `held` keeps the returned raw pointer good. Opening again replaces it, so a
        // pointer from an earlier call should not be used after that.
        held = hub->screen();
        return dynamic_cast<ProfileScreen*>(held.get());
    }

    // The statistic rows on the sheet, top to bottom.
    static std::vector<std::shared_ptr<DisplayObjectContainer>> rows(const ProfileScreen& s) {
        std::vector<std::shared_ptr<DisplayObjectContainer>> found;
        auto sheet = s.sheet();
        for (int i = 0; i < sheet->numChildren(); ++i) {
            auto row = std::dynamic_pointer_cast<DisplayObjectContainer>(sheet->getChildAt(i));
            // A row is known by its StatName child, which leaves out the sheet's other children,
            // such as the name, the rank and the paper.
            if (row && row->getChildByName("StatName")) {
                found.push_back(row);
            }
        }
        return found;
    }

    std::shared_ptr<vorn::framework::Screen> held;
};

TEST_F(ProfileScreenWorld, NameIsTheServicePlayersOnlyWhileSignedIn) {
    struct Case {
        bool signedIn;
        const char* shown;
    };
    for (const Case& c :
         {Case{false, "<<Not logged in to Game Services>>"}, Case{true, "Captain Nemo"}}) {
        // The flag and the player are changed together, and before the screen is opened, so that
        // each case shows a screen built in that state.
        Main::isCloudGaming = c.signedIn;
        Main::googlePlayer =
            c.signedIn
                ? std::make_shared<platform::GamePlayer>(platform::GamePlayer{"p1", "Captain Nemo"})
                : nullptr;
        auto* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(textOf(screen->sheet()->getChildByName("Name")), c.shown);
        EXPECT_EQ(textOf(screen->sheet()->getChildByName("Rank")),
                  Main::inventory->rankName().value_or(""));
    }
}

TEST_F(ProfileScreenWorld, RowsFollowTheStatListWithGroupedValues) {
    // Adding the difference makes the total exactly 12,345, whatever a new profile starts with.
    Main::inventory->addCoins(12345 - Main::inventory->coinTotal());
    // The depth is recorded inside one whole dive, from start to end, so that the maximum depth
    // row has 1,250 metres to show.
    Main::playerStats->startDive();
    Main::playerStats->setDepth(1250);
    Main::playerStats->endDive();
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(textOf(screen->buttonHolder()->getChildByName("CoinTotal")), "12,345");

    const auto stats = Main::playerStats->getStatList();
    const auto placed = rows(*screen);
    // This must be fatal, as the loop below uses the same index for both lists.
    ASSERT_EQ(placed.size(), stats.size());
    // No gold pearls and no exploded seagulls yet: the two rows that wait for them are missing.
    ASSERT_EQ(placed.size(), 36u);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(field(*placed[i], "StatName")->text(), stats[i].name);
        EXPECT_EQ(field(*placed[i], "StatValue")->text(), stats[i].value);
        EXPECT_EQ(placed[i]->x(), ProfileScreen::STAT_ROW_LEFT_MARGIN);
        EXPECT_EQ(placed[i]->y(), ProfileScreen::STAT_ROW_FIRST_ROW_Y +
                                      ProfileScreen::STAT_ROW_LINE_SPACING * static_cast<int>(i));
    }
    EXPECT_EQ(field(*placed.back(), "StatName")->text(), "Crystals Collected");
    // Written as numbers, not constants, so a change to either constant is noticed. The 36th row
    // has index 35 and lies at 346 + 1400 = 1746.
    EXPECT_EQ(placed.back()->y(), 346 + 40 * 35);
    EXPECT_EQ(field(*placed[3], "StatName")->text(), "Maximum depth");
    EXPECT_EQ(field(*placed[3], "StatValue")->text(), "1,250m");
}

TEST_F(ProfileScreenWorld, TheLeaderFillsTheGapOrIsEmptyWithoutRoom) {
    struct Case {
        std::string name;
        std::string value;
        bool dots;
    };
    // Sixty wide letters leave no room for dots, whether they stand in the name or in the value.
    const std::string wide(60, 'W');
    for (const Case& c : {Case{"Dives Completed", "12", true}, Case{"Coins", "1,000,000", true},
                          Case{wide, "12", false}, Case{"Dives", wide, false}}) {
        auto row = ProfileScreen::makeRow(c.name, c.value);
        ASSERT_NE(row, nullptr);
        auto name = field(*row, "StatName");
        auto value = field(*row, "StatValue");
        auto dots = field(*row, "Dots");
        EXPECT_EQ(name->text(), c.name);
        EXPECT_EQ(value->text(), c.value);
        // The leader begins one margin after the name's measured width, cut to whole pixels, and
        // keeps that place even when it is empty.
        EXPECT_EQ(dots->x(), static_cast<int>(name->textWidth()) + ProfileScreen::DOT_MARGIN);
        EXPECT_EQ(!dots->text().empty(), c.dots) << c.name << " / " << c.value;
        // Finds nothing but dots; an empty leader passes as well.
        EXPECT_EQ(dots->text().find_first_not_of('.'), std::string::npos);
        if (c.dots) {
            // The dots end before the value's first character, with its margin.
            const double valueStart = value->x() + value->getLineMetrics(0).x;
            // The upper bound, with one pixel of slack, keeps the dots off the value. The lower
            // bound of four margins rejects a leader that stops far too short.
            EXPECT_LE(dots->x() + dots->textWidth(), valueStart - ProfileScreen::DOT_MARGIN + 1);
            EXPECT_GT(dots->x() + dots->textWidth(), valueStart - 4 * ProfileScreen::DOT_MARGIN);
        }
        // The design's format stays: the value keeps its own colour and alignment.
        EXPECT_EQ(value->getTextFormat().align, ProfileScreen::makeRow("a", "b")
                                                    ->getChildByNameAs<TextField>("StatValue")
                                                    ->getTextFormat()
                                                    .align);
    }
}

TEST_F(ProfileScreenWorld, PaperGrowsMiddlePiecesUntilOneMoreWouldPassTheLastRow) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    auto backing = screen->sheet()->getChildByNameAs<DisplayObjectContainer>("BackingHolder");
    ASSERT_NE(backing, nullptr);
    const int pieces = backing->numChildren();
    // A top, a middle and a bottom piece at the least; the index pieces - 3 used below needs them.
    ASSERT_GE(pieces, 3);
    const auto last = rows(*screen).back();
    const double end = last->y() + last->height();
    // Each piece starts where the one above ends.
    for (int i = 1; i < pieces; ++i) {
        auto above = backing->getChildAt(i - 1);
        EXPECT_DOUBLE_EQ(backing->getChildAt(i)->y(), above->y() + above->height()) << i;
    }
    // The last middle piece (or the top) could take no further one, its predecessor could.
    auto lowest = backing->getChildAt(pieces - 2);
    // Twice the height is where one more piece of the same size would end. A piece at 300 that is
    // 100 high would put the next one's end at 500, which must lie past the last row.
    EXPECT_GT(backing->y() + lowest->y() + 2 * lowest->height(), end);
    auto before = backing->getChildAt(pieces - 3);
    EXPECT_LE(backing->y() + before->y() + 2 * before->height(), end);
    // The sheet's height is all of it: pictures, rows and paper.
    EXPECT_EQ(screen->contentHeight(), static_cast<int>(screen->sheet()->height()));
    EXPECT_GT(screen->contentHeight(), static_cast<int>(end));
}

TEST_F(ProfileScreenWorld, ADragScrollsTheSheetFromItsRestingPlace) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    ticks(20);
    EXPECT_EQ(screen->sheet()->y(), ProfileScreen::SCROLL_OFFSET);
    // A press without movement must leave the sheet where it rests.
    tap(480, 400);
    ticks(5);
    EXPECT_EQ(screen->sheet()->y(), ProfileScreen::SCROLL_OFFSET);

    stage->queuePointer(platform::PointerKind::Down, 480, 520);
    ticks(6);
    // Eight moves of 40 pixels, one per frame, carry the pointer from 520 to 200.
    for (int y = 480; y >= 200; y -= 40) {
        stage->queuePointer(platform::PointerKind::Move, 480, y);
        ticks(1);
    }
    // Leaving the sheet with the pointer down lets it go there.
    stage->queuePointer(platform::PointerKind::Move, 480, 30);
    ticks(30);
    // The pointer travelled at least 320 pixels, so asking for more than 200 leaves room for the
    // distance a drag may need before it takes hold.
    EXPECT_LT(screen->sheet()->y(), ProfileScreen::SCROLL_OFFSET - 200);
    // The sheet's place follows from the scroller alone: the further the scroll position, the
    // higher the sheet.
    EXPECT_DOUBLE_EQ(screen->sheet()->y(),
                     ProfileScreen::SCROLL_OFFSET - screen->scroller()->scrollPos());
    EXPECT_NE(screen->scroller()->state(), vorn::ui::InertialScroller::STATE_DRAGGING);
}

// On a tall screen the back button spreads downwards and the sheet's window, its mask and its
// scroll bar reach down as far, instead of ending where the design's screen did.
TEST_F(ProfileScreenWorld, TheSheetsWindowReachesDownWithTheBackButtonOnTallScreens) {
    struct Case {
        int width, height;
        bool taller; // the window is taller than the design's
    };
    for (const Case& c : {Case{960, 640, false}, Case{2400, 1080, false}, Case{2048, 1536, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The test's share of the old screen is dropped before its hub stops, so the screen does
        // not outlive the hub it was built on.
        held.reset();
        stop();
        start(c.width, c.height);
        ticks(1);
        ProfileScreen* screen = open();
        ASSERT_NE(screen, nullptr);
        ticks(40);
        auto back = find(screen->buttonHolder(), {"BackButton"});
        auto mask = find(screen->buttonHolder(), {"ProfileMask"});
        auto bar = find(screen->buttonHolder(), {"ProfileScroller"});
        ASSERT_TRUE(back && mask && bar);
        const auto backBox = back->getBounds(stage.get());
        const auto window = mask->getBounds(stage.get());
        EXPECT_LE(backBox.bottom(), c.height);
        EXPECT_LE(window.bottom(), c.height);
        // The window must reach at least to the top of the back button, so no gap opens between
        // them when the button moves down.
        EXPECT_GE(window.bottom(), backBox.top()) << "the window ends above the back button";
        EXPECT_NEAR(bar->getBounds(stage.get()).bottom(), window.bottom(), 2.0);
        // Shape decides, not size: 2400 by 1080 has more pixels than the design but is wider, so
        // the list keeps its height, while 2048 by 1536 is 4:3 against the design's 3:2 and gains
        // some.
        EXPECT_EQ(screen->listHeight() > ProfileScreen::LIST_PANEL_HEIGHT, c.taller);
    }
}

} // namespace
