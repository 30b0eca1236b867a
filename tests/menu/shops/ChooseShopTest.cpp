// The shop hub on the real hub with the real art: the coin total, the new-item marks, the rows
// spread on tall screens, and the ways into the shops and back.
#include "main/HubWorld.h"

#include "menu/main/MenuBkManager.h"
#include "menu/shops/ChooseShopScreen.h"
#include "platform/display/TextField.h"
#include "utils/InventoryManager.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using hubtest::ScreenEvent;
using menu::ChooseShopScreen;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;

// The children that move with the height of the screen. Others, such as the back button, keep
// their place.
const char* const SPREAD_ROWS[] = {
    "SuitShopButton", "ShipShopButton", "UpgradeShopButton", "SuppliesShopButton",
    "Sparkle1",       "Sparkle2",       "Sparkle3"};

// The shop hub is opened the way a player reaches it, and its buttons are found by name in the
// button holder. The helpers go through the hub's current screen, so a button needed after a tap
// that leaves must be fetched before it.
struct ChooseShopTest : hubtest::HubWorld {
    void startOn(int w = 960, int h = 640) {
        start(w, h);
        ticks(1);
    }
    // The hub as the main menu's shop button opens it.
    void open() {
        // Coming through the main menu is part of the setup, as Back returns to where the shop was
        // opened from. It also lets open() be called again on the same hub. The last ticks let the
        // screen slide in.
        hub->gotoScreen(Main::MAIN_MENU);
        ScreenEvent shop(ScreenEvent::BUTTON_CLICKED, "Main menu shop");
        hub->dispatchEvent(shop);
        ASSERT_NE(shown(), nullptr);
        ticks(20);
    }
    // Null as soon as another screen is up, and child() relies on it, so neither may be used after
    // leaving.
    ChooseShopScreen* shown() const { return dynamic_cast<ChooseShopScreen*>(hub->screen().get()); }
    std::shared_ptr<DisplayObject> child(const char* name) const {
        return shown()->buttonHolder()->getChildByName(name);
    }
    std::string coinText() const {
        auto field = menu::MenuLabels::firstField(child("CoinTotal"));
        return field ? field->text() : "(no field)";
    }
    // An empty string is the unlabelled first frame, the look without a mark; a missing clip reads
    // differently, so the two cannot be confused.
    std::string frameLabel(const char* name) const {
        auto clip = std::dynamic_pointer_cast<MovieClip>(child(name));
        return clip ? clip->currentLabel() : "(no clip)";
    }
    void tapOn(const DisplayObject& object) {
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
};

// The figures sit on both sides of the first comma, 999 and 1,000, with zero and a seven-digit
// number that needs two.
TEST_F(ChooseShopTest, TheCoinTotalIsGroupedInThreesAndShownThroughItsSnapshot) {
    struct Case {
        std::int32_t coins;
        const char* shown;
    };
    for (const Case& c :
         {Case{1234567, "1,234,567"}, Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}}) {
        SCOPED_TRACE(c.shown);
        startOn();
        // Adds the difference to reach an exact total; for the case of 0 this is a negative
        // amount.
        Main::inventory->addCoins(c.coins - Main::inventory->coinTotal());
        open();
        EXPECT_EQ(coinText(), c.shown);
        for (const char* label : {"CoinTotal", "CoinLabel"}) {
            // The snapshot must share the label's parent so that it moves with the buttons, and
            // the field behind it must be hidden or the text would be drawn twice.
            auto snapshot = shown()->labels().snapshotOf(child(label).get());
            ASSERT_TRUE(snapshot) << label;
            EXPECT_EQ(snapshot->parent(), shown()->buttonHolder().get()) << label;
            EXPECT_FALSE(child(label)->visible()) << label << " stands behind its snapshot";
        }
        // The backdrop follows the button holder, so it moves with the buttons when they slide.
        EXPECT_EQ(Main::menuBackground->trackAsset(), shown()->buttonHolder());
        stop();
    }
}

TEST_F(ChooseShopTest, OnlyTheShopsWithNewItemsWaitingWearTheMark) {
    struct Case {
        bool newSuits, newShips;
        const char* suit; // locked in the game's tables: freshly unlocked here
        const char* ship;
    };
    for (const Case& c : {Case{true, false, "Castaway", ""}, Case{false, true, "", "Classic"},
                          Case{true, true, "Bones", "Life"}, Case{false, false, "", ""}}) {
        SCOPED_TRACE(std::string(c.newSuits ? "new suits" : "no new suits") + ", " +
                     (c.newShips ? "new ships" : "no new ships"));
        startOn();
        // A new hub already has new items waiting, so both marks are cleared first and each case
        // adds back only what it needs.
        Main::inventory->clearNewSuitStatus();
        Main::inventory->clearNewShipStatus();
        if (c.newSuits) {
            // Asserted because an unlock that does not succeed leaves nothing new, and the mark
            // would then be missing for the wrong reason.
            ASSERT_TRUE(Main::inventory->unlockSuit(c.suit));
        }
        if (c.newShips) {
            ASSERT_TRUE(Main::inventory->unlockShip(c.ship));
        }
        open();
        EXPECT_EQ(frameLabel("SuitShopButton"), c.newSuits ? "NewItems" : "");
        EXPECT_EQ(frameLabel("ShipShopButton"), c.newShips ? "NewItems" : "");
        // Looks again a second later, to show that the button clip holds its marked frame and does
        // not play on.
        ticks(30);
        EXPECT_EQ(frameLabel("SuitShopButton"), c.newSuits ? "NewItems" : "") << "it stays there";
        stop();
    }
}

// Compares the same children on two hubs: the positions on the design's own height are kept, and
// the taller screen must show them multiplied.
TEST_F(ChooseShopTest, ATallScreenSpreadsTheShopRowsAndTheSparklesOnly) {
    std::map<std::string, double> designY;
    startOn(960, 640);
    open();
    for (const char* name : SPREAD_ROWS) {
        designY[name] = child(name)->y();
    }
    const double backY = child("BackButton")->y();
    stop();

    startOn(960, 800);
    // 800 / 640 = 1.25, the factor expected for every spread row below.
    ASSERT_DOUBLE_EQ(Main::vPosScaler, 1.25);
    open();
    for (const char* name : SPREAD_ROWS) {
        EXPECT_DOUBLE_EQ(child(name)->y(), designY[name] * 1.25) << name;
    }
    EXPECT_DOUBLE_EQ(child("BackButton")->y(), backY);
    // The sparkles lie over the buttons and never take a tap from them.
    for (const char* name : {"Sparkle1", "Sparkle2", "Sparkle3"}) {
        auto sparkle = std::dynamic_pointer_cast<DisplayObjectContainer>(child(name));
        ASSERT_TRUE(sparkle) << name;
        // Both flags are needed: the first takes the sparkle itself out of touch, the second the
        // clips inside it, either of which could catch a tap meant for a button.
        EXPECT_FALSE(sparkle->mouseEnabled()) << name;
        EXPECT_FALSE(sparkle->mouseChildren()) << name;
    }
}

TEST_F(ChooseShopTest, EachShopButtonLeadsToItsShopAfterEightFrames) {
    struct Case {
        const char* button;
        const char* event;
        const char* screen;
    };
    const Case cases[] = {
        {"SuitShopButton", "Choose shop suits", "menu.SuitScreen"},
        {"ShipShopButton", "Choose shop ships", "menu.ShipScreen"},
        {"UpgradeShopButton", "Choose shop upgrades", "menu.UpgradeScreen"},
        {"SuppliesShopButton", "Choose shop supplies", "menu.SuppliesScreen"},
    };
    startOn();
    // The shops themselves come later; stand-ins take their place.
    registerStandIns();
    watchSounds();
    // All four cases run on one hub; open() goes back through the main menu each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        open();
        heard.clear();
        sounds.clear();
        tapOn(*child(c.button));
        EXPECT_EQ(heardCount(std::string("Button clicked ") + c.event), 1u);
        EXPECT_EQ(sounds, std::vector<std::string>{"menu forward"});
        // The event only books the move. The old screen stays current until TRANSITION_DELAY
        // frames have passed, and only then does the name change.
        EXPECT_EQ(hub->pendingScreen(), c.screen);
        ticks(Main::TRANSITION_DELAY);
        EXPECT_EQ(*hub->currScreenName(), c.screen);
    }
}

// The same button behaves in two ways, depending on where the shop was opened from: at once to the
// main menu, but with a delay to the results.
TEST_F(ChooseShopTest, BackReturnsAtOnceToTheMainMenuAndAfterEightFramesToTheResults) {
    startOn();
    watchSounds();
    open();
    sounds.clear();
    tapOn(*child("BackButton"));
    EXPECT_EQ(sounds, std::vector<std::string>{"menu back"});
    EXPECT_FALSE(hub->transitionWaiting());
    EXPECT_EQ(*hub->currScreenName(), Main::MAIN_MENU);

    // Opens the results as a return visit and sends their shop event by hand, which makes them the
    // place Back leads to.
    hub->gotoScreen(Main::RESULTS_SCREEN, false);
    ScreenEvent shop(ScreenEvent::BUTTON_CLICKED, "Results shop");
    hub->dispatchEvent(shop);
    ASSERT_NE(shown(), nullptr);
    ticks(20);
    tapOn(*child("BackButton"));
    EXPECT_TRUE(hub->transitionWaiting());
    ticks(Main::TRANSITION_DELAY);
    EXPECT_EQ(*hub->currScreenName(), Main::RESULTS_SCREEN);
}

TEST_F(ChooseShopTest, TheButtonsGoQuietOnceTheScreenStartsLeaving) {
    startOn();
    registerStandIns();
    open();
    // Both are held before the tap, since shown() and child() no longer reach this screen once the
    // hub has moved on.
    auto leaving = std::dynamic_pointer_cast<ChooseShopScreen>(hub->screen());
    auto supplies = child("SuppliesShopButton");
    tapOn(*child("UpgradeShopButton"));
    ASSERT_TRUE(leaving->isGoingOut());
    heard.clear();
    // Sliding out under the pending move, a second tap sends nothing.
    tapOn(*supplies);
    // A second event here could replace the pending move, and the player would end up in a shop
    // other than the one first chosen.
    EXPECT_EQ(heardCount("Button clicked Choose shop supplies"), 0u);
    ticks(Main::TRANSITION_DELAY);
    EXPECT_EQ(*hub->currScreenName(), "menu.UpgradeScreen");
}

} // namespace
