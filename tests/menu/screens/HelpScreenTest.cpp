// The help screen on the real hub: the page shown and its buttons and tabs, pages always new and
// from their top, touch scrolling, the pages' art, and the screen over a paused dive.
#include "main/HubWorld.h"

#include "game/dive/Game.h"
#include "menu/screens/AchievementsScreen.h"
#include "menu/screens/HelpScreen.h"
#include "menu/screens/PauseScreen.h"
#include "menu/screens/ProfileScreen.h"
#include "platform/display/TextField.h"
#include "vorn/framework/ScreenMetrics.h"
#include "vorn/ui/InertialScroller.h"
#include "vorn/utils/AudioManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using menu::HelpScreen;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::TextField;
using vorn::framework::ScreenEvent;

// Every text field at or below `at`.
void eachField(const std::shared_ptr<DisplayObject>& at,
               const std::function<void(const TextField&)>& visit) {
    // A field is visited before the walk goes down into containers, in child order. A null object
    // fails both casts and so visits nothing.
    if (auto field = std::dynamic_pointer_cast<TextField>(at)) {
        visit(*field);
    }
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at)) {
        for (int i = 0; i < container->numChildren(); ++i) {
            eachField(container->getChildAt(i), visit);
        }
    }
}

// Starts a hub with the help screen in front and drives it by pointer, as a player would. open()
// must come first in each test; tapOn() and dragUp() then act on the stage, and expectMarks()
// reads the state of the screen they leave.
struct HelpScreenWorld : hubtest::HubWorld {
    void SetUp() override { HubWorld::SetUp(); }

    HelpScreen* open(int width = 960, int height = 640) {
        start(width, height);
        ticks(1);
        hub->gotoScreen("menu.HelpScreen", true);
        // Shared ownership keeps the returned raw pointer valid even after the hub has moved on to
        // another screen.
        held = hub->screen();
        ticks(20); // the slide in
        return dynamic_cast<HelpScreen*>(held.get());
    }

    void tapOn(const std::shared_ptr<DisplayObject>& target) {
        ASSERT_NE(target, nullptr);
        const auto b = target->getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }

    // Drags the page up by `distance` stage pixels, slowly enough to be a drag, and lets go.
    void dragUp(double distance) {
        // The pointer rests for six ticks and then moves one fifth of the way a tick: a distance
        // of 200 passes 410, 370, 330, 290 and 250. Queuing the same travel without ticks between
        // counts as a quick tap and scrolls nothing, as AQuickTapDoesNotScrollThePage shows.
        stage->queuePointer(platform::PointerKind::Down, 640, 450);
        ticks(6);
        for (int step = 1; step <= 5; ++step) {
            stage->queuePointer(platform::PointerKind::Move, 640, 450 - distance * step / 5);
            ticks(1);
        }
        stage->queuePointer(platform::PointerKind::Up, 640, 450 - distance);
        ticks(40);
    }

    // The current page's button is hidden and its tab shown; every other the other way round.
    static void expectMarks(const HelpScreen& screen, const std::string& page) {
        // The name of a page is a pointer to a string and is compared by its text. The tabs are
        // marks only: they refuse the mouse whether shown or hidden, and the single child of the
        // content shows that turning a page takes the old one away.
        auto holder = screen.helpHolder();
        for (const HelpScreen::Page& p : HelpScreen::PAGES) {
            const bool current = *p.name == page;
            EXPECT_EQ(holder->getChildByName(p.button)->visible(), !current) << p.button;
            auto tab = holder->getChildByName(p.tab);
            EXPECT_EQ(tab->visible(), current) << p.tab;
            EXPECT_FALSE(tab->mouseEnabled()) << p.tab;
        }
        EXPECT_EQ(screen.mode(), page);
        EXPECT_EQ(screen.content()->numChildren(), 1);
    }

    std::shared_ptr<vorn::framework::Screen> held;
};

TEST_F(HelpScreenWorld, OpensOnTheBasicsFromTheTop) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    expectMarks(*screen, HelpScreen::HELP_BASICS);
    EXPECT_EQ(screen->scroller()->scrollPos(), 0);
    EXPECT_EQ(screen->content()->y(), 0);
    EXPECT_EQ(screen->contentHeight(), static_cast<int>(screen->content()->height()));
    EXPECT_GT(screen->contentHeight(), HelpScreen::HELP_PANEL_HEIGHT);
    // The opaque touch page lies under everything else of the page area.
    auto area = std::dynamic_pointer_cast<DisplayObjectContainer>(
        screen->helpHolder()->getChildByName("ContentHolder"));
    auto page = std::dynamic_pointer_cast<platform::Bitmap>(area->getChildAt(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width(), HelpScreen::TOUCH_AREA_WIDTH);
    EXPECT_EQ(page->height(), HelpScreen::TOUCH_AREA_HEIGHT);
    EXPECT_EQ(page->bitmapData()->getPixel32(300, 200), 0xFF1C558Fu);
}

TEST_F(HelpScreenWorld, EveryPageIsNewAndFromItsTopAfterAScroll) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    // Holding the first clip keeps its address in use, so the later comparison cannot take a new
    // clip at the same address for the old one.
    auto first = screen->content()->getChildAt(0);
    dragUp(200);
    // Without a real scroll the later checks for y 0 would pass even if turning a page reset
    // nothing.
    ASSERT_LT(screen->content()->y(), -100);

    for (const HelpScreen::Page& p : HelpScreen::PAGES) {
        // The basics are already open and their button is hidden, so there is nothing to tap; they
        // are reached after the loop, from another page.
        if (*p.name == HelpScreen::HELP_BASICS) {
            continue;
        }
        tapOn(screen->helpHolder()->getChildByName(p.button));
        ticks(1);
        expectMarks(*screen, *p.name);
        EXPECT_EQ(screen->content()->y(), 0) << p.clip;
        EXPECT_EQ(screen->contentHeight(), static_cast<int>(screen->content()->height()));
    }
    tapOn(screen->helpHolder()->getChildByName("BasicsButton"));
    ticks(1);
    expectMarks(*screen, HelpScreen::HELP_BASICS);
    EXPECT_NE(screen->content()->getChildAt(0), first) << "a page comes back as a new clip";
    EXPECT_EQ(screen->content()->y(), 0);
    EXPECT_EQ(screen->scroller()->scrollPos(), 0);
}

TEST_F(HelpScreenWorld, AQuickTapDoesNotScrollThePage) {
    auto* screen = open();
    ASSERT_NE(screen, nullptr);
    tap(640, 400);
    // Down, a move of 200 pixels and up are queued with no tick between them, so the press does
    // not last long enough to be a drag.
    stage->queuePointer(platform::PointerKind::Down, 640, 450);
    stage->queuePointer(platform::PointerKind::Move, 640, 250);
    stage->queuePointer(platform::PointerKind::Up, 640, 250);
    ticks(20);
    EXPECT_EQ(screen->content()->y(), 0);
    EXPECT_EQ(screen->scroller()->state(), vorn::ui::InertialScroller::STATE_IDLE);
}

TEST_F(HelpScreenWorld, TheBlockOfPagesSpreadsOnATallScreen) {
    auto* screen = open(2048, 1536);
    ASSERT_NE(screen, nullptr);
    // At a scaler of 1 the spread and the design position are equal and the comparison below would
    // prove nothing.
    ASSERT_GT(vorn::framework::ScreenMetrics::vPosScaler, 1);
    // A new clip from the same design still has its original y, since the spread was applied to
    // the screen's own clip.
    auto design = platform::assets().createAs<DisplayObjectContainer>(HelpScreen::DESIGN);
    auto designHolder =
        std::dynamic_pointer_cast<DisplayObjectContainer>(design->getChildByName("ButtonHolder"));
    EXPECT_DOUBLE_EQ(screen->helpHolder()->y(), designHolder->getChildByName("HelpHolder")->y() *
                                                    vorn::framework::ScreenMetrics::vPosScaler);
}

// The page art: every text is whole inside its field, and every page is long enough to scroll.
TEST(HelpPages, EveryPagesTextFitsItsFields) {
    // No hub is started here, so the renderer and the art are set up by hand; the art is loaded
    // only if an earlier test of the same run has not done so.
    platform::render::install();
    if (!platform::assets().loaded()) {
        platform::assets().loadInstalled();
    }
    for (const HelpScreen::Page& p : HelpScreen::PAGES) {
        auto page = platform::assets().create(p.clip);
        ASSERT_NE(page, nullptr) << p.clip;
        int fields = 0;
        eachField(page, [&](const TextField& field) {
            ++fields;
            // A text 36 high needs a field of at least 40. Width is checked for single-line fields
            // only.
            EXPECT_LE(field.textHeight() + 4, field.fieldHeight())
                << p.clip << ": " << field.text();
            if (!field.multiline()) {
                EXPECT_LE(field.textWidth() + 4, field.fieldWidth())
                    << p.clip << ": " << field.text();
            }
        });
        // Guards against an empty walk: with no field found, none of the checks above would have
        // run.
        EXPECT_GE(fields, 5) << p.clip;
        EXPECT_GT(page->height(), HelpScreen::HELP_PANEL_HEIGHT) << p.clip;
    }
}

struct HelpOverADive : hubtest::HubWorld {};

TEST_F(HelpOverADive, LeavesTheMusicAloneAndGoesBackToThePauseScreen) {
    start(960, 640);
    registerStandIns(true);
    hub->gotoScreen(Main::MAIN_MENU);
    ticks(2);
    ScreenEvent go(ScreenEvent::BUTTON_CLICKED, "Main menu start game");
    hub->dispatchEvent(go);
    ASSERT_NE(Main::gameModule, nullptr);
    ticks(60);
    Main::gameModule->pause();
    hub->gotoScreen("menu.PauseScreen");
    ticks(20);
    ASSERT_EQ(Main::menuBackground, nullptr);
    // Taken by value, so that the later comparisons are against the tracks of this moment and by
    // identity, not by tune name: the same tune started again as a new track would count as a
    // change.
    const auto music = Main::audio->currMusic();
    const auto next = Main::audio->nextMusic();

    ScreenEvent help(ScreenEvent::BUTTON_CLICKED, menu::PauseScreen::PAUSE_HELP);
    hub->dispatchEvent(help);
    ticks(30);
    auto* screen = dynamic_cast<HelpScreen*>(hub->screen().get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Main::audio->currMusic(), music);
    EXPECT_EQ(Main::audio->nextMusic(), next);
    EXPECT_TRUE(Main::gameModule->isPaused());

    // The device's back key leaves the pause screen, but not the help screen over it.
    platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
    stage->dispatchEvent(key);
    ticks(30);
    EXPECT_EQ(hub->screen().get(), screen);
    EXPECT_TRUE(Main::gameModule->isPaused());

    auto back = screen->buttonHolder()->getChildByName("BackButton");
    const auto b = back->getBounds(stage.get());
    tap(b.left() + b.width / 2, b.top() + b.height / 2);
    ticks(40);
    EXPECT_EQ(heardCount("Button clicked Help screen back"), 1u);
    EXPECT_NE(dynamic_cast<menu::PauseScreen*>(hub->screen().get()), nullptr);
    EXPECT_TRUE(Main::gameModule->isPaused());
    EXPECT_EQ(Main::audio->currMusic(), music);
}

} // namespace

namespace {

using menu::HelpScreen;

// The player's way in: the real main menu, its menu shown, its pages turned, its buttons tapped.
struct ReadingScreensFromTheMenu : hubtest::HubWorld {
    // The taps are fixed points for a 960 by 640 stage, so a button moved in the menu's art needs
    // its point changed in this fixture or its test. The 200 ticks let the main menu come in
    // before the first tap.
    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
        hub->gotoScreen(Main::MAIN_MENU);
        ticks(200);
        tap(930, 320); // shows the menu
        ticks(30);
    }
    // Gives null when the tap led to another kind of screen. The result carries no ownership and
    // is good only until back().
    template <class S> S* tapInto(double x, double y) {
        tap(x, y);
        ticks(30);
        return dynamic_cast<S*>(hub->screen().get());
    }
    void back() {
        tap(76, 600);
        ticks(40);
    }
};

TEST_F(ReadingScreensFromTheMenu, ProfileAndHelpFromTheSecondPageAchievementsFromTheFirst) {
    Main::isCloudGaming = false;
    tap(810, 458); // "More" turns to the second page
    ticks(30);
    EXPECT_NE(tapInto<menu::ProfileScreen>(810, 170), nullptr);
    back();
    EXPECT_EQ(hub->currScreenName(), Main::MAIN_MENU);

    // The menu comes back already shown but on its first page, so "More" is needed again while the
    // tap at the right edge is not.
    tap(810, 458);
    ticks(30);
    auto* help = tapInto<HelpScreen>(810, 266);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->mode(), HelpScreen::HELP_BASICS);
    back();
    EXPECT_EQ(hub->currScreenName(), Main::MAIN_MENU);

    EXPECT_NE(tapInto<menu::AchievementsScreen>(810, 362), nullptr);
    back();
    EXPECT_EQ(hub->currScreenName(), Main::MAIN_MENU);
    EXPECT_EQ(heardCount("Button clicked Main menu profile"), 1u);
    EXPECT_EQ(heardCount("Button clicked Main menu help"), 1u);
    EXPECT_EQ(heardCount("Button clicked Main menu achievements"), 1u);
    // One from the profile screen and one from the achievements screen, whose back button reports
    // under the same name.
    EXPECT_EQ(heardCount("Button clicked Profile screen back"), 2u);
    EXPECT_EQ(heardCount("Button clicked Help screen back"), 1u);
}

} // namespace
