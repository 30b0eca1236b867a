// The three shop pop-ups on the real hub with the real art: the not-enough-coins pop-up, the buy
// reminder over the shared menu data, and the unlock hint as the hub fills it from a shop's
// param, the broken params included.
#include "main/HubWorld.h"

#include "menu/popups/BuyReminderPopUp.h"
#include "menu/popups/NotEnoughCoinsPopUp.h"
#include "menu/popups/UnlockHintPopUp.h"
#include "menu/support/MenuTree.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "utils/InventoryManager.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using hubtest::ScreenEvent;
using menu::BuyReminderPopUp;
using menu::UnlockHintPopUp;
using menutest::find;
using menutest::textOf;
using nlohmann::json;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;

// The fixture puts the hub on the main menu with every "Screen out" recorded. A test plants a
// record in Main's shared menu data, sends the hub a button click as a shop would, looks at the
// pop-up and then taps its button.
struct ShopPopUps : hubtest::HubWorld {
    // The params of every "Screen out" the hub hears, by name.
    std::vector<std::string> outs;
    // The "Screen out" listener is registered under this scope and captures the fixture. Members
    // are destroyed in reverse order, so the scope goes before the vector the listener writes to.
    platform::ListenerScope outScope;

    // start() must come before anything that uses the hub. The listener is added after the main
    // menu is up, so outs holds nothing from the way there.
    void SetUp() override {
        HubWorld::SetUp();
        start();
        registerStandIns();
        hub->gotoScreen(Main::MAIN_MENU);
        ticks(1);
        hub->addEventListener(
            ScreenEvent::SCREEN_OUT,
            [this](platform::Event& e) {
                auto& out = static_cast<ScreenEvent&>(e);
                // An event without a param still leaves its colon and space, as in "Buy reminder
                // popup: ", and the expectations below spell that out.
                outs.push_back(out.name + ": " + out.param);
            },
            outScope);
        watchSounds();
    }
    // The shared record belongs to Main, not to the fixture, so a test that stopped early on an
    // ASSERT would otherwise hand its record to the next one.
    void TearDown() override {
        Main::setSharedMenuData(nullptr);
        HubWorld::TearDown();
    }
    // The click is dispatched straight at the hub, so no shop screen has to be open for a pop-up
    // to appear.
    void click(const std::string& name, const std::string& param = "") {
        ScreenEvent e(ScreenEvent::BUTTON_CLICKED, name, param);
        hub->dispatchEvent(e);
        ticks(45); // the pop-up has grown in and stopped
    }
    // Null means either no pop-up or one of another type. The pointer does not own the pop-up, so
    // it must not be used once the hub has let go of it.
    template <class T> T* popUp() const { return dynamic_cast<T*>(hub->popUp().get()); }
    // The path starts at the holder of whatever pop-up the hub has at that moment, so each call
    // sees the current one. Without a pop-up the answer is null.
    std::shared_ptr<DisplayObject> inPanel(std::initializer_list<const char*> path) const {
        auto* shown = dynamic_cast<menu::MenuPopUp*>(hub->popUp().get());
        return shown ? find(shown->holder(), path) : nullptr;
    }
    void tapOn(const DisplayObject& object) {
        // The bounds are taken in stage coordinates, the ones a tap uses, so the centre is right
        // wherever the panel sits and however it is scaled.
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
    // Taps the pop-up's button and lets the pop-up play out.
    void press(const char* button) {
        // A failed ASSERT here leaves only this helper. The test that called it carries on and
        // fails again at its own expectations.
        auto target = inPanel({button});
        ASSERT_TRUE(target) << button;
        ASSERT_TRUE(target->visible()) << button;
        tapOn(*target);
        ticks(20);
    }
};

// Three different shops send the same param and must all get the same pop-up. The planted record
// gives the last line its meaning: it can only be null because closing the pop-up cleared it.
TEST_F(ShopPopUps, NotEnoughCoinsClosesWithOkAndTheHubForgetsTheItem) {
    for (const char* shop :
         {"Suit screen buy now", "Upgrade screen buy now", "Emergency screen buy now"}) {
        SCOPED_TRACE(shop);
        Main::setSharedMenuData(std::make_shared<json>(json{{"suitId", "Diva"}}));
        // Both lists are compared whole further down, so leftovers of the previous shop would fail
        // the round.
        sounds.clear();
        outs.clear();
        click(shop, "Not enough coins");
        ASSERT_NE(popUp<menu::NotEnoughCoinsPopUp>(), nullptr);
        EXPECT_EQ(sounds, std::vector<std::string>{"menu pop up on"});
        auto* shown = popUp<menu::NotEnoughCoinsPopUp>();
        EXPECT_TRUE(shown->labels().snapshotOf(inPanel({"TitleLabel"}).get()));
        EXPECT_TRUE(shown->labels().snapshotOf(inPanel({"MessageLabel"}).get()));
        press("OkButton");
        EXPECT_EQ(outs, std::vector<std::string>{"Not enough coins popup: Ok"});
        EXPECT_EQ(hub->popUp(), nullptr);
        EXPECT_EQ(Main::getSharedMenuData(), nullptr);
    }
}

TEST_F(ShopPopUps, TheReminderShowsTheRememberedPriceAndPicture) {
    struct Case {
        json record;
        const char* price; // empty: no price snapshot
        // Zero marks a record without an icon, for which the holder must stay empty; it is not a
        // scale to compare with.
        double pictureScale;
        bool bitmap;
    };
    // The price is the cost with a comma between groups of three digits: 750 stays "750", 12000
    // reads "12,000" and 1234567 reads "1,234,567". The last record costs 0 and has no icon, so
    // neither price nor picture may appear.
    const Case cases[] = {
        {{{"supplyType", "AirValue"}, {"icon", "PolaroidSuit_Fan"}, {"cost", 750}},
         "750",
         1.25,
         false},
        {{{"suitId", "Fan"}, {"icon", "PolaroidSuit_Fan"}, {"cost", 12000}}, "12,000", 1.25, false},
        {{{"upgradeType", "air"}, {"icon", "AttBuffIcon"}, {"cost", 1234567}},
         "1,234,567",
         1.0,
         true},
        {{{"shipId", "Wood"}, {"cost", 0}}, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        // The record has to be in place before the click, because the click alone names no item.
        // Each case gets a copy of its own.
        Main::setSharedMenuData(std::make_shared<json>(c.record));
        click("Suits buy reminder");
        auto* shown = popUp<BuyReminderPopUp>();
        ASSERT_NE(shown, nullptr);
        auto price = inPanel({"PriceHolder"});
        auto snapshot = shown->labels().snapshotOf(price.get());
        // This tests the first character, which is the terminator for an empty price.
        if (*c.price) {
            EXPECT_EQ(textOf(inPanel({"PriceHolder", "Label"})), c.price);
            EXPECT_TRUE(snapshot);
        } else {
            EXPECT_FALSE(snapshot) << "no cost, no price";
        }
        EXPECT_TRUE(shown->labels().snapshotOf(inPanel({"PriceCopy"}).get()));
        auto icon = std::dynamic_pointer_cast<DisplayObjectContainer>(inPanel({"Icon"}));
        ASSERT_TRUE(icon);
        if (c.pictureScale == 0) {
            EXPECT_EQ(icon->numChildren(), 0);
        } else {
            ASSERT_EQ(icon->numChildren(), 1);
            auto picture = icon->getChildAt(0);
            // The cast may give null here; only the bitmap case insists on a container.
            auto box = std::dynamic_pointer_cast<DisplayObjectContainer>(picture);
            if (c.bitmap) {
                // The bitmap sits in a container of its own, both at their own size.
                ASSERT_TRUE(box);
                ASSERT_EQ(box->numChildren(), 1);
                EXPECT_NE(std::dynamic_pointer_cast<platform::Bitmap>(box->getChildAt(0)), nullptr);
                EXPECT_DOUBLE_EQ(box->getChildAt(0)->scaleX(), 1.0);
            } else {
                EXPECT_NE(std::dynamic_pointer_cast<MovieClip>(picture), nullptr);
            }
            EXPECT_DOUBLE_EQ(picture->scaleX(), c.pictureScale);
            EXPECT_DOUBLE_EQ(picture->scaleY(), c.pictureScale);
        }
        // No button was pressed, so the pop-up is still up and has to go before the next case
        // opens its own.
        hub->clearPopUps();
    }
}

// The shop, Main and the pop-up all work on one record: the shop writes the price, the pop-up
// writes the choice as "isBuy", and the hub reads that choice once the pop-up has left.
TEST_F(ShopPopUps, ShopPopUpAndHubShareOneRecordAndBothButtonsClearIt) {
    struct Case {
        const char* button;
        bool isBuy;
        const char* suit; // one each, so that one case's purchase cannot answer for the other
    };
    // Both rounds draw on this balance. The record's cost of 500 lies far below it.
    Main::inventory->addCoins(100000);
    for (const Case& c :
         {Case{"BuyButton", true, "Wetsuit"}, Case{"CancelButton", false, "Stripes"}}) {
        SCOPED_TRACE(c.button);
        // The shop's own record, as it wrote it.
        auto record = std::make_shared<json>(json{{"suitId", c.suit}});
        // The shop is opened first because the purchase at the end goes through the open screen.
        hub->gotoScreen("menu.SuitScreen");
        // The pointer is handed over before icon and cost are written. That the pop-up shows "500"
        // later proves that writes made through the shop's own pointer reach it.
        Main::setSharedMenuData(record);
        (*record)["icon"] = "PolaroidSuit_Fan";
        (*record)["cost"] = 500;
        click("Suits buy reminder");
        ASSERT_NE(popUp<BuyReminderPopUp>(), nullptr);
        EXPECT_EQ(textOf(inPanel({"PriceHolder", "Label"})), "500");
        // Comparing shared pointers compares addresses, so an equal copy of the record would fail.
        EXPECT_EQ(Main::getSharedMenuData(), record) << "one object, never a copy";

        outs.clear();
        auto button = inPanel({c.button});
        // press() would run 20 ticks as well, and the state between the tap and the pop-up's exit
        // could no longer be seen.
        tapOn(*button);
        // The choice is in the shop's record at once, before the pop-up has gone.
        ASSERT_TRUE(record->contains("isBuy"));
        EXPECT_EQ(record->at("isBuy").get<bool>(), c.isBuy);
        EXPECT_NE(hub->popUp(), nullptr);
        ticks(20);
        EXPECT_EQ(outs, std::vector<std::string>{"Buy reminder popup: "});
        EXPECT_EQ(hub->popUp(), nullptr);
        EXPECT_EQ(Main::inventory->isSuitAvailable(c.suit), c.isBuy)
            << "the hub buys through the open shop only after Buy";
        // Only Main's pointer is gone; the local one keeps the record alive.
        EXPECT_EQ(Main::getSharedMenuData(), nullptr);
    }
}

// The param is split at colons. One piece is a plain message, three with "shop" still show
// plainly, and four with "facebook" add a destination and a suit. Anything else keeps the first
// piece as message, falls back to the plain hint and leaves a trace: "Odd:piece" shows "Odd".
TEST_F(ShopPopUps, TheHubFillsTheUnlockHintFromTheShopsParam) {
    struct Case {
        const char* what;
        std::string param;
        std::string message;
        std::string frame; // the holder's frame label; empty is the plain hint
        bool traced;
    };
    // In "First line\\nsecond line" the param holds a backslash and an n, two characters, which
    // the pop-up has to turn into one real line break.
    const Case cases[] = {
        {"a ship's hint", "Reach rank 5 to unlock", "Reach rank 5 to unlock", "", false},
        {"a suit sold in the shop", "Buy it in the suit shop:shop:Diva", "Buy it in the suit shop",
         "", false},
        {"the game's own page", "Visit us:facebook:Saltvane:Fan", "Visit us", "Saltvane", false},
        {"the maker's page", "Visit them:facebook:Kettlewick:Kettlewick", "Visit them",
         "Kettlewick", false},
        {"two lines", "First line\\nsecond line", "First line\nsecond line", "", false},
        {"two pieces", "Odd:piece", "Odd", "", true},
        {"five pieces", "Odd:facebook:Saltvane:Fan:more", "Odd", "", true},
        {"a social suit no record names", "Odd:facebook:Saltvane:NoSuchSuit", "Odd", "", true},
        {"a social mode without its destination", "Odd:facebook::Fan", "Odd", "", true},
        {"a social mode cut short", "Odd:facebook:Saltvane", "Odd", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the trace of an earlier broken param from answering
        // for this one.
        platform::TraceCapture traces;
        sounds.clear();
        click("Show unlock hint", c.param);
        auto* shown = popUp<UnlockHintPopUp>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(sounds, std::vector<std::string>{"menu pop up on"});
        EXPECT_EQ(textOf(inPanel({"Message", "Value"})), c.message);
        auto holder = std::dynamic_pointer_cast<MovieClip>(shown->holder());
        EXPECT_EQ(holder->currentLabel(), c.frame);
        EXPECT_EQ(traces.contains("Unlock hint shown plain"), c.traced);
        // The frame decides the buttons, and the two sets exclude each other: Ok alone on the
        // plain hint, the social button with Cancel on the others.
        const bool social = !c.frame.empty();
        EXPECT_EQ(inPanel({"OkButton"}) != nullptr, !social);
        EXPECT_EQ(inPanel({"FacebookButton"}) != nullptr, social);
        EXPECT_EQ(inPanel({"CancelButton"}) != nullptr, social);
        // The title shown is the one of the frame, through its own snapshot.
        ASSERT_TRUE(shown->filterTitle());
        // Frames bring their own title, so the snapshot must point at the one now in the holder
        // and hang in that same holder.
        EXPECT_EQ(shown->filterTitle()->target(), inPanel({"TitleLabel"}));
        EXPECT_EQ(shown->filterTitle()->parent(), holder.get());
        hub->clearPopUps();
    }
}

// The social button alone passes on the last two pieces of the param, joined again by a colon.
// Cancel and Ok send "none", and so does a broken social param, which has only the Ok button to
// close it.
TEST_F(ShopPopUps, TheUnlockHintClosesWithItsParamsOnlyThroughTheSocialButton) {
    struct Case {
        std::string param;
        const char* button;
        const char* out;
    };
    const Case cases[] = {
        {"Reach rank 5", "OkButton", "Unlock hint popup: none"},
        {"Visit us:facebook:Saltvane:Fan", "FacebookButton", "Unlock hint popup: Saltvane:Fan"},
        {"Visit us:facebook:Saltvane:Fan", "CancelButton", "Unlock hint popup: none"},
        {"Visit them:facebook:Kettlewick:Kettlewick", "FacebookButton",
         "Unlock hint popup: Kettlewick:Kettlewick"},
        {"Odd:facebook:Saltvane:NoSuchSuit", "OkButton", "Unlock hint popup: none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param + " " + c.button);
        click("Show unlock hint", c.param);
        ASSERT_NE(popUp<UnlockHintPopUp>(), nullptr);
        outs.clear();
        press(c.button);
        EXPECT_EQ(outs, std::vector<std::string>{c.out});
        EXPECT_EQ(hub->popUp(), nullptr);
    }
}

} // namespace
