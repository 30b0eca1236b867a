// The emergency torpedo screen over a real paused dive on the real hub: the rows' states as the
// dive and the profile leave them, the prices as the supplies table writes them, buying with and
// without the coins, and a launch handed to the hub's torpedo sequence.
#include "main/HubWorld.h"

#include "game/data/DataRecord.h"
#include "game/data/SuppliesData.h"
#include "game/dive/Game.h"
#include "game/hud/HUDManager.h"
#include "menu/screens/PauseScreen.h"
#include "menu/shops/EmergencyScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace {

using hubtest::ScreenEvent;
using menu::EmergencyScreen;
using menutest::find;
using menutest::textOf;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;

// These tests drive the emergency screen from a real paused dive. The fixture first settles the
// profile's stock, starts and pauses the dive, and then opens the screen by the same event the
// pause screen's button sends. Taps go in at stage points, and the results are read back from the
// rows, the inventory, the player stats, the hub and the dive's coin counter. The order is fixed:
// a profile change meant for an earlier visit must come before the dive starts, and the helpers
// that reach into a row work only while the emergency screen is the hub's current one.
const std::string BUY = EmergencyScreen::SUPPLY_STATE_BUYNOW;
const std::string LAUNCH = EmergencyScreen::SUPPLY_STATE_LAUNCH;
const std::string OUT = EmergencyScreen::SUPPLY_STATE_OUTOFSTOCK;
const char* const ROWS[] = {"SupplyAir", "SupplyDefence", "SupplyAttack"};

struct EmergencyTest : hubtest::HubWorld {
    // A fresh profile's dive, paused under the pause screen; `beforeDive` runs on the profile
    // first, as an earlier visit to the shops would leave it.
    void pausedDive(const std::function<void()>& beforeDive = {}) {
        start();
        registerStandIns(true);
        hub->gotoScreen(Main::MAIN_MENU);
        // The cases count on a known stock, so what the profile begins with is taken out before
        // beforeDive adds its own. Run the other way round, this loop would take the case's
        // torpedoes away again.
        for (int i = 0; i < 2; ++i) {
            Main::inventory->removeEmergencyAir();
            Main::inventory->removeEmergencyDefBuff();
            Main::inventory->removeEmergencyAttBuff();
        }
        // An empty std::function throws when it is called, and the default argument is an empty
        // one, so a test that needs no preparation depends on this check.
        if (beforeDive) {
            beforeDive();
        }
        ScreenEvent go(ScreenEvent::BUTTON_CLICKED, "Main menu start game");
        hub->dispatchEvent(go);
        ASSERT_NE(Main::gameModule, nullptr);
        ticks(3);
        Main::gameModule->pause();
        hub->gotoScreen("menu.PauseScreen");
        ticks(20);
        watchSounds();
    }
    // The pause screen's supplies button, as the player presses it.
    void openFromPause() {
        ScreenEvent supplies(ScreenEvent::BUTTON_CLICKED, "Pause screen supplies");
        hub->dispatchEvent(supplies);
        // The supplies event does not put the new screen up at once: it is looked for only after
        // the transition delay. The further 20 ticks let it settle before a test taps on it.
        ticks(Main::TRANSITION_DELAY);
        ASSERT_NE(shown(), nullptr);
        ticks(20);
    }
    // Null whenever the hub shows another screen or none, as right after a launch. The pointer is
    // a plain one into the hub's screen, so ask for it again after a change of screen instead of
    // keeping it.
    EmergencyScreen* shown() const { return dynamic_cast<EmergencyScreen*>(hub->screen().get()); }
    std::shared_ptr<DisplayObject> inRow(const char* row, std::initializer_list<const char*> path) {
        return find(shown()->row(row), path);
    }
    // The answers come in the order of ROWS, so a list such as {OUT, BUY, BUY} reads air, defence,
    // attack.
    std::vector<std::string> states() const {
        std::vector<std::string> out;
        for (const char* row : ROWS) {
            out.push_back(shown()->supplyState(row));
        }
        return out;
    }
    // The bounds are taken in the stage's coordinates because that is where the tap lands. An
    // object with its left edge at 100 and a width of 60 is tapped at x = 130.
    void tapOn(const DisplayObject& object) {
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
    void tapIn(const char* row, const char* button) { tapOn(*inRow(row, {button})); }
    // Reads the live table, so the expected sums follow a change of price. The name is the
    // record's, such as "Defence Torpedo"; the row is called "SupplyDefence" and the launch report
    // says "Def", and the three do not stand in for one another.
    std::int32_t cost(const char* supplyName) const {
        return Main::supplies->getParamsByName(supplyName)->integer("cost");
    }
};

TEST_F(EmergencyTest, EachRowOpensInTheStateTheDiveAndTheProfileLeaveIt) {
    struct Case {
        const char* what;
        std::function<void()> beforeDive;
        std::function<void()> duringDive;
        std::vector<std::string> states;
    };
    const Case cases[] = {
        {"nothing held", {}, {}, {BUY, BUY, BUY}},
        {"an air torpedo bought in an earlier dive",
         [] { Main::inventory->addEmergencyAir(); },
         {},
         {LAUNCH, BUY, BUY}},
        {"the air torpedo launched in this dive, another held",
         [] {
             // Two are added so that stock alone would call for Launch. The row must still read
             // out of stock, which shows that a launch in this dive counts before what is held.
             Main::inventory->addEmergencyAir();
             Main::inventory->addEmergencyAir();
         },
         [] { Main::playerStats->reportEmergencySupplyLaunched("Air"); },
         {OUT, BUY, BUY}},
        {"defence and attack launched, nothing held",
         {},
         [] {
             // The same mark works with no stock at all: defence and attack read out of stock, not
             // Buy, while the untouched air row stays on Buy.
             Main::playerStats->reportEmergencySupplyLaunched("Def");
             Main::playerStats->reportEmergencySupplyLaunched("Att");
         },
         {BUY, OUT, OUT}},
        {"the ship that brings a torpedo of every kind",
         [] {
             // The coins come first because the ship has to be paid for. It is bought and equipped
             // before the dive starts, since no torpedo is added by hand here and the three Launch
             // rows can come only from the ship.
             Main::inventory->addCoins(10000);
             ASSERT_TRUE(Main::inventory->buyShip("Ferry", true));
             ASSERT_TRUE(Main::inventory->equipShip("Ferry"));
         },
         {},
         {LAUNCH, LAUNCH, LAUNCH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pausedDive(c.beforeDive);
        // The launch reports go in after the dive has begun and before the screen opens, so the
        // screen finds them when it first works out its rows.
        if (c.duringDive) {
            c.duringDive();
        }
        openFromPause();
        EXPECT_EQ(states(), c.states);
        // Exactly one control of each row is shown.
        for (const char* row : ROWS) {
            // Counting catches both mistakes: a row with nothing to press gives 0 and a row with
            // two controls on top of each other gives 2. A row on Launch adds 0 + 1 + 0.
            int visible = 0;
            for (const char* control : {"BuyNowButton", "LaunchButton", "OutOfStock"}) {
                visible += inRow(row, {control})->visible() ? 1 : 0;
            }
            EXPECT_EQ(visible, 1) << row;
        }
        // Each case needs a world of its own, because pausedDive starts one every time and a
        // launch marked in one case must not reach the next.
        stop();
    }
}

TEST_F(EmergencyTest, OpeningCompletesTheTorpedoHintAndLeavesTheBackdropAndSharedDataAlone) {
    pausedDive();
    // Cleared beforehand, so that a null at the end of the test means neither the opening nor the
    // refused buy wrote anything. The suit shop, by contrast, keeps a refused suit in this same
    // shared data.
    Main::setSharedMenuData(nullptr);
    EXPECT_FALSE(Main::tutorialMan->isStepCompleted(utils::TutorialManager::TORPEDOS));
    openFromPause();
    EXPECT_TRUE(Main::tutorialMan->isStepCompleted(utils::TutorialManager::TORPEDOS));
    EXPECT_EQ(Main::menuBackground, nullptr) << "a dive has no menu backdrop to track";
    // A refused buy stores nothing either.
    Main::inventory->addCoins(-Main::inventory->coinTotal());
    // The line above brings the total to zero, so a price above zero cannot be met and the tap
    // takes the refusal path.
    tapIn("SupplyAir", "BuyNowButton");
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
}

TEST_F(EmergencyTest, PricesStandAsTheTableWritesThemAndTheCoinTotalIsGrouped) {
    pausedDive();
    // A four-figure price keeps its digits together; the same coin total is grouped.
    auto* air = const_cast<game::DataRecord*>(Main::supplies->getParamsByName("Air Torpedo"));
    ASSERT_NE(air, nullptr);
    // The record belongs to the game's shared table and is edited in place, so its own text is
    // kept here and put back at the end of the test. The edit has to come before the screen opens
    // and writes its labels.
    const std::string airCost = air->text("cost");
    air->fields["cost"] = "1000";
    // Adds the difference, which may be negative: a total of 250 gains 750 and a total of 1500
    // loses 500. Price and total are then the same number, and only their formatting can differ,
    // "1000" against "1,000".
    Main::inventory->addCoins(1000 - Main::inventory->coinTotal());
    openFromPause();
    EXPECT_EQ(textOf(inRow("SupplyAir", {"PriceIcon", "PriceStar", "Holder", "Label"})), "1000");
    EXPECT_EQ(textOf(inRow("SupplyDefence", {"PriceIcon", "PriceStar", "Holder", "Label"})),
              Main::supplies->getParamsByName("Defence Torpedo")->text("cost"));
    EXPECT_EQ(textOf(inRow("SupplyAttack", {"PriceIcon", "PriceStar", "Holder", "Label"})),
              Main::supplies->getParamsByName("Attack Torpedo")->text("cost"));
    EXPECT_EQ(textOf(shown()->buttonHolder()->getChildByName("CoinTotal")), "1,000");
    // The price icon is a movie clip with frames of its own, so it has to be held on the first
    // one; left playing, it would run on while the row waits.
    for (const char* row : ROWS) {
        auto icon = std::dynamic_pointer_cast<MovieClip>(inRow(row, {"PriceIcon"}));
        ASSERT_TRUE(icon) << row;
        EXPECT_EQ(icon->currentFrame(), 1) << row;
        EXPECT_FALSE(icon->isPlaying()) << row;
    }
    air->fields["cost"] = airCost;
}

TEST_F(EmergencyTest, ABuyShowsLaunchAtOnceWhileItsAnimationRunsAndPaysTheRecordsCost) {
    pausedDive();
    Main::inventory->addCoins(5000);
    openFromPause();
    // Read after the opening, so the only thing between this value and the next total is the
    // purchase itself.
    const std::int32_t before = Main::inventory->coinTotal();
    tapIn("SupplyDefence", "BuyNowButton");
    EXPECT_EQ(shown()->supplyState("SupplyDefence"), LAUNCH);
    EXPECT_EQ(Main::inventory->coinTotal(), before - cost("Defence Torpedo"));
    EXPECT_TRUE(Main::inventory->isEmergencyDefBuffAvailable());
    auto row = shown()->row("SupplyDefence");
    EXPECT_GT(row->currentFrame(), 1) << "the buy animation plays";
    EXPECT_TRUE(row->isPlaying());
    const std::string total = Main::formatCoinCount(Main::inventory->coinTotal());
    EXPECT_EQ(textOf(shown()->buttonHolder()->getChildByName("CoinTotal")), total);
    auto snapshot =
        shown()->labels().snapshotOf(shown()->buttonHolder()->getChildByName("CoinTotal").get());
    ASSERT_TRUE(snapshot);
    // Long enough for the row's animation to reach its stop at frame 40. The state is then checked
    // a second time, because frames played after the buy could bring back the controls the buy has
    // just changed.
    ticks(60);
    EXPECT_EQ(row->currentFrame(), 40) << "the animation runs to its stop";
    EXPECT_FALSE(row->isPlaying());
    EXPECT_EQ(shown()->supplyState("SupplyDefence"), LAUNCH) << "the animation keeps Launch";
    EXPECT_EQ(states(), (std::vector<std::string>{BUY, LAUNCH, BUY}));
}

TEST_F(EmergencyTest, ABuyWithTooFewCoinsAsksForThePopUpAndTheRowStaysOnBuy) {
    pausedDive();
    // Leaves exactly one coin too few, the nearest total that must still be refused. With a price
    // of 300 and 1000 coins held, it adds 300 - 1 - 1000 = -701 and leaves 299.
    Main::inventory->addCoins(cost("Attack Torpedo") - 1 - Main::inventory->coinTotal());
    openFromPause();
    // Opening the screen has already been heard, so both records are emptied to leave only what
    // the tap causes.
    heard.clear();
    sounds.clear();
    tapIn("SupplyAttack", "BuyNowButton");
    EXPECT_EQ(heardCount("Button clicked Emergency screen buy now"), 1u);
    EXPECT_EQ(shown()->supplyState("SupplyAttack"), BUY);
    EXPECT_EQ(shown()->row("SupplyAttack")->currentFrame(), 1);
    EXPECT_FALSE(Main::inventory->isEmergencyAttBuffAvailable());
    EXPECT_EQ(Main::inventory->coinTotal(), cost("Attack Torpedo") - 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"menu pop up on"});
    EXPECT_TRUE(hub->popUp());
    EXPECT_EQ(*hub->currScreenName(), "menu.EmergencyScreen");
}

// The key is tried first because it must leave the screen standing for the button to be tapped.
// The dive has to be still paused at the end, since going back leads to the pause screen and not
// into play.
TEST_F(EmergencyTest, TheBackButtonReturnsToThePauseScreenButTheBackKeyDoesNot) {
    pausedDive();
    openFromPause();
    platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
    stage->dispatchEvent(key);
    ticks(20);
    EXPECT_EQ(*hub->currScreenName(), "menu.EmergencyScreen");
    sounds.clear();
    tapOn(*shown()->buttonHolder()->getChildByName("BackButton"));
    EXPECT_EQ(sounds, std::vector<std::string>{"menu back"});
    ticks(Main::TRANSITION_DELAY);
    EXPECT_EQ(*hub->currScreenName(), "menu.PauseScreen");
    EXPECT_TRUE(Main::gameModule->isPaused());
}

TEST_F(EmergencyTest, ALaunchStillsTheWholeScreenBeforeItIsReported) {
    pausedDive([] {
        Main::inventory->addEmergencyAir();
        Main::inventory->addEmergencyDefBuff();
    });
    // A screen of its own, whose reports reach only this test, so what a launch leaves behind
    // can be seen after it.
    auto screen = platform::make<EmergencyScreen>(true);
    // Counts the two buttons of each row and the Back button, 3 x 2 + 1 = 7 when all are enabled.
    // A child that is missing or is no button counts as not enabled. Being enabled is separate
    // from being visible, so the hidden buttons count too.
    const auto enabledButtons = [&screen] {
        int n = 0;
        for (const char* row : ROWS) {
            for (const char* control : {"BuyNowButton", "LaunchButton"}) {
                auto button = std::dynamic_pointer_cast<platform::SimpleButton>(
                    screen->row(row)->getChildByName(control));
                n += button && button->enabled() ? 1 : 0;
            }
        }
        auto back = std::dynamic_pointer_cast<platform::SimpleButton>(
            screen->buttonHolder()->getChildByName("BackButton"));
        return n + (back && back->enabled() ? 1 : 0);
    };
    ASSERT_EQ(enabledButtons(), 7);
    std::vector<std::string> sent;
    platform::ListenerScope watch;
    // Listeners run while the event is being sent, so the count written into the text is the one
    // at the moment of the report. Buttons switched off only afterwards would show up as a number
    // above 0.
    screen->addEventListener(
        ScreenEvent::BUTTON_CLICKED,
        [&](platform::Event& e) {
            sent.push_back(static_cast<ScreenEvent&>(e).name + " with " +
                           std::to_string(enabledButtons()) + " buttons enabled");
        },
        watch);
    // This screen is never handed to the hub, so there is no pointer path to it. Sending the click
    // straight to the button also reaches hidden and disabled ones, which makes the later clicks a
    // stricter trial than taps.
    const auto click = [](const std::shared_ptr<DisplayObject>& button) {
        platform::MouseEvent press(platform::MouseEvent::CLICK);
        button->dispatchEvent(press);
    };
    click(screen->row("SupplyAir")->getChildByName("LaunchButton"));
    EXPECT_EQ(sent, std::vector<std::string>{"Emergency launch air with 0 buttons enabled"});
    EXPECT_EQ(screen->supplyState("SupplyAir"), OUT);
    for (const char* row : ROWS) {
        click(screen->row(row)->getChildByName("BuyNowButton"));
        click(screen->row(row)->getChildByName("LaunchButton"));
    }
    click(screen->buttonHolder()->getChildByName("BackButton"));
    EXPECT_EQ(sent.size(), 1u) << "nothing acts any more";
    EXPECT_EQ(screen->supplyState("SupplyDefence"), LAUNCH);
    EXPECT_TRUE(Main::inventory->isEmergencyDefBuffAvailable());
    // The test made this screen itself and the hub does not know it, so it is also the test that
    // has to dispose of it.
    screen->dispose();
}

TEST_F(EmergencyTest, LaunchingTheAirTorpedoHandsItToTheDiveThroughTheCutScene) {
    pausedDive([] { Main::inventory->addEmergencyAir(); });
    openFromPause();
    sounds.clear();
    tapIn("SupplyAir", "LaunchButton");
    // No ticks are run between the tap and this check, so the screen must be gone as part of the
    // launch itself.
    EXPECT_EQ(hub->screen(), nullptr) << "the menu goes without an out-animation";
    EXPECT_TRUE(hub->menuStack().empty());
    EXPECT_EQ(sounds, std::vector<std::string>{"menu forward"});
    EXPECT_FALSE(Main::inventory->isEmergencyAirAvailable());
    EXPECT_TRUE(Main::playerStats->hasSupplyLaunched("Air"));
    ASSERT_NE(hub->supplyAnim(), nullptr);
    std::string delivered;
    platform::ListenerScope watch;
    // What was delivered is read inside the completion event, because the hub has let go of the
    // sequence by the time the loop below ends.
    hub->supplyAnim()->addEventListener(
        "Supply anim complete",
        [&](platform::Event&) { delivered = Main::hudMan->supplyDelivered(); }, watch);
    // The limit makes a sequence that never completes fail the check below instead of hanging the
    // test.
    for (int i = 0; i < 600 && hub->supplyAnim() != nullptr; ++i) {
        ticks(1);
    }
    EXPECT_EQ(hub->supplyAnim(), nullptr);
    EXPECT_EQ(delivered, "Air");

    // Back to the pause screen in the same dive: the air row is spent for good.
    Main::inventory->addEmergencyAir();
    // One more air torpedo has just been added, so the row cannot be out of stock for lack of one.
    // Only the launch recorded for this dive can hold it there.
    Main::gameModule->pause();
    hub->gotoScreen("menu.PauseScreen");
    ticks(20);
    openFromPause();
    EXPECT_EQ(states(), (std::vector<std::string>{OUT, BUY, BUY}));
}

// The torpedo is paid for while the dive is paused under the menu; the dive's coin counter must
// show what is left once the dive goes on, whether the torpedo flies at once or waits in stock.
TEST_F(EmergencyTest, TheDivesCoinCounterShowsTheCoinsATorpedoBuyLeft) {
    pausedDive([] { Main::inventory->addCoins(1000); });
    ASSERT_NE(Main::hudMan, nullptr);
    const std::int32_t before = Main::inventory->coinTotal();
    // The counter and the inventory must agree before anything is bought; otherwise the later
    // checks could not tell a stale counter from one that was wrong from the start.
    ASSERT_EQ(Main::hudMan->displayCoinValue(), before);
    openFromPause();
    tapIn("SupplyDefence", "BuyNowButton");
    tapIn("SupplyAir", "BuyNowButton");
    // Both buys are paid before either torpedo flies. From 1500 coins and prices of 200 and 300,
    // 1000 would be left.
    const std::int32_t left = before - cost("Defence Torpedo") - cost("Air Torpedo");
    ASSERT_EQ(Main::inventory->coinTotal(), left);
    ticks(60);
    tapIn("SupplyAir", "LaunchButton");
    EXPECT_EQ(Main::hudMan->displayCoinValue(), left) << "launched at once";
    for (int i = 0; i < 600 && hub->supplyAnim() != nullptr; ++i) {
        ticks(1);
    }

    // The defence torpedo kept for later; a second buy pays again, and the dive resumes from
    // the pause screen.
    Main::inventory->addCoins(cost("Attack Torpedo"));
    // The coins added just above are exactly the price of the attack torpedo bought next, so the
    // total returns to the same figure: left + price - price. The last check can therefore use it
    // again.
    Main::gameModule->pause();
    hub->gotoScreen("menu.PauseScreen");
    ticks(20);
    openFromPause();
    tapIn("SupplyAttack", "BuyNowButton");
    ticks(60);
    tapOn(*shown()->buttonHolder()->getChildByName("BackButton"));
    ticks(Main::TRANSITION_DELAY + 20);
    auto* pause = dynamic_cast<menu::PauseScreen*>(hub->screen().get());
    ASSERT_NE(pause, nullptr);
    // The dive is resumed by leaving the pause screen, not by a direct call on the game module, so
    // the counter is read after the route the player takes.
    pause->exit();
    ticks(40);
    ASSERT_FALSE(Main::gameModule->isPaused());
    EXPECT_EQ(Main::hudMan->displayCoinValue(), left) << "kept for later, then resumed";
}

} // namespace
