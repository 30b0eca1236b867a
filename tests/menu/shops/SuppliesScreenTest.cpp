// The supplies shop on the real hub, with the real supplies table, inventory and art: Buy only
// with room, the owned-count badges, a list that never moves, and the remembered kind.
#include "main/HubWorld.h"

#include "game/data/DataRecord.h"
#include "game/data/SuppliesData.h"
#include "menu/shops/SuppliesScreen.h"
#include "platform/display/SimpleButton.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "vorn/ui/ScrollBar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using menu::SuppliesScreen;
using platform::DisplayObject;
using platform::MovieClip;

// The tests set coins and held supplies straight in the inventory, open the shop through the hub,
// and then compare the panel, badges, sounds and shared record after a tap or click. Pictures are
// tapped through the stage, so their place on it matters, while Buy gets its click event directly
// and can be pressed even when hidden. A purchase changes the inventory at once but its badge only
// some frames later, so tests wait some ticks before they read a badge.
struct SuppliesShop : hubtest::HubWorld {
    // Shares ownership of the screen, so the raw pointer open returns stays good after the shop
    // has left the hub. The next open replaces it, and pointers from the earlier visit should not
    // be used after that.
    std::shared_ptr<vorn::framework::Screen> held;
    std::vector<std::string> shopSounds;

    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
    }

    SuppliesScreen* open() {
        hub->gotoScreen("menu.SuppliesScreen", true);
        held = hub->screen();
        auto* shop = dynamic_cast<SuppliesScreen*>(held.get());
        // This only records the failure and goes on, so open can return null and each caller that
        // uses the result asserts on it first.
        EXPECT_NE(shop, nullptr);
        if (shop != nullptr) {
            // The watch starts after the screen change, so sounds made during the change itself
            // are not in the list. The list is not emptied here; tests clear it just before the
            // step they listen to.
            shop->setSoundWatch([this](const std::string& id) { shopSounds.push_back(id); });
        }
        ticks(1);
        return shop;
    }

    static std::int32_t cost(const std::string& icon) {
        return Main::inventory->getSupplyCost(icon);
    }
    static void setCoins(std::int32_t coins) {
        // Adds the difference, which is negative when there are too many coins: with 500 held and
        // 120 wanted it adds -380. The wanted amount is widened to 64 bits before the subtraction.
        Main::inventory->addCoins(static_cast<std::int64_t>(coins) - Main::inventory->coinTotal());
    }
    // Buys singles of the air boost, paid for first, or spends them, until `count` are held.
    static void holdAir(int count) {
        // From nine down to six this spends three boosts, and the hold below then has nothing left
        // to buy. The assertion also ends the loop if a boost is refused, which would otherwise
        // repeat for ever.
        while (Main::inventory->getSupplyCount("Air") > count) {
            ASSERT_TRUE(Main::inventory->useAirBoost());
        }
        hold("Air", count);
    }
    // Buys singles of the kind, paid for first, until `count` are held.
    static void hold(const std::string& kind, int count) {
        while (Main::inventory->getSupplyCount(kind) < count) {
            // The price is added before each purchase, so this works from zero coins too. It has
            // to be given a kind that is counted under its own name: packs of air raise the count
            // of "Air".
            Main::inventory->addCoins(cost(kind));
            ASSERT_TRUE(Main::inventory->buySupply(kind)) << kind;
        }
    }
    static void click(const std::shared_ptr<DisplayObject>& button) {
        ASSERT_NE(button, nullptr);
        // The event bubbles and goes straight to the button, with no hit test on the stage. That
        // is what lets tests press a Buy button that is not visible.
        platform::Event event(platform::MouseEvent::CLICK, true);
        button->dispatchEvent(event);
    }
    static std::shared_ptr<DisplayObject> detailsChild(SuppliesScreen& shop,
                                                       const std::string& name) {
        // Gives null when there is no panel or no such child. click asserts on that, but callers
        // that read visible() rely on the child being there.
        return shop.detailsPanel() ? shop.detailsPanel()->getChildByName(name) : nullptr;
    }
    // The centre of the supply's picture on the stage.
    platform::Point centreOf(SuppliesScreen& shop, const std::string& icon) {
        auto button = shop.buttonOf(icon);
        EXPECT_NE(button, nullptr) << icon;
        const auto b = button->getBounds(stage.get());
        return {b.left() + b.width / 2, b.top() + b.height / 2};
    }
    // Taps the picture and waits for the details panel to settle on it.
    void choose(SuppliesScreen& shop, const std::string& icon) {
        const auto at = centreOf(shop, icon);
        tap(at.x, at.y);
        ticks(50);
        // A fatal assertion here leaves only this helper, not the test that called it. The lock
        // has to be off as well, so that the next click meets a shop at rest.
        ASSERT_EQ(shop.selectedItem(), icon);
        ASSERT_FALSE(shop.isAnimLock());
    }
    static std::shared_ptr<MovieClip> labelOf(const SuppliesScreen::OwnedCounter& counter) {
        return counter.clip ? counter.clip->getChildByNameAs<MovieClip>("Label") : nullptr;
    }
    static bool badgeShows(const SuppliesScreen::OwnedCounter& counter, int count) {
        // The number is a frame of the label clip: frame 3 stands for three held. Frames count
        // from 1, so zero has no frame and is shown by hiding the badge.
        auto label = labelOf(counter);
        // The parent is checked too, because a badge the table does not ask for still exists as a
        // clip but is not placed on the list.
        return counter.clip && counter.clip->visible() && counter.clip->parent() != nullptr &&
               label && label->currentFrame() == count;
    }
};

TEST_F(SuppliesShop, ListsTheDiveSuppliesInFourColumnsWithTheFirstSelected) {
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->itemButtons().size(), 12u);
    EXPECT_EQ(shop->itemButtons().front()->name(), "Air");
    EXPECT_EQ(shop->itemButtons().back()->name(), "TurboValue");
    // With four columns, index 4 is the first picture of the second row: back at x 0 and one row
    // height of 150 down.
    EXPECT_DOUBLE_EQ(shop->itemButtons()[4]->x(), 0);
    EXPECT_DOUBLE_EQ(shop->itemButtons()[4]->y(), 150);
    EXPECT_EQ(shop->selectedItem(), "Air");
    // Passes both when there is no scroll bar and when there is one that is hidden.
    EXPECT_FALSE(shop->scrollBar() && shop->scrollBar()->visible());
    ASSERT_EQ(shop->ownedCounters().size(), 12u);
    // A badge stands on each picture, a little up and to the left, turned.
    const auto& badge = shop->ownedCounters()[4].clip;
    ASSERT_NE(badge, nullptr);
    // Badges are placed from their picture's position plus fixed offsets, so the picture at (0,
    // 150) is used to show that the row is counted in.
    EXPECT_DOUBLE_EQ(badge->x(), 0 + SuppliesScreen::OWNED_COUNT_X);
    EXPECT_DOUBLE_EQ(badge->y(), 150 + SuppliesScreen::OWNED_COUNT_Y);
    EXPECT_DOUBLE_EQ(badge->rotation(), SuppliesScreen::OWNED_COUNT_ROT);
    ticks(50);
    EXPECT_TRUE(shop->detailsPanel()->visible());
}

TEST_F(SuppliesShop, BuyShowsOnlyWithRoomAndAPackFillsTheKindToNine) {
    // Singles and packs share one limit of nine. Eight held leaves room for a single, 8 + 1 = 9,
    // but not for a pack of three, 8 + 3 = 11.
    hold("Air", 8);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    ticks(50);
    EXPECT_TRUE(detailsChild(*shop, "BuyNowButton")->visible()) << "8 + 1 fits";
    choose(*shop, "AirValue");
    EXPECT_FALSE(detailsChild(*shop, "BuyNowButton")->visible()) << "8 + 3 is above 9";

    // Pressed all the same, it only says so.
    {
        platform::TraceCapture trace;
        const auto coins = Main::inventory->coinTotal();
        click(detailsChild(*shop, "BuyNowButton"));
        EXPECT_TRUE(trace.contains("Maxed out"));
        EXPECT_EQ(Main::inventory->coinTotal(), coins);
        // A press refused for lack of room must not leave a record behind, or the next visit would
        // have a purchase to remind of.
        EXPECT_EQ(Main::getSharedMenuData(), nullptr);
    }

    // Spent down to six by dives, the pack fits again on the next visit.
    holdAir(6);
    // Exactly the pack's price, so that a total of zero afterwards shows it was charged once and
    // in full.
    setCoins(cost("AirValue"));
    shop = open();
    ASSERT_NE(shop, nullptr);
    ticks(50);
    choose(*shop, "AirValue");
    ASSERT_TRUE(detailsChild(*shop, "BuyNowButton")->visible());
    shopSounds.clear();
    click(detailsChild(*shop, "BuyNowButton"));
    // The count, the coins and the Buy button change within the click itself, before any tick.
    // Only the panel's animation, which holds the lock, and the badge come later.
    EXPECT_EQ(Main::inventory->getSupplyCount("Air"), 9);
    EXPECT_EQ(Main::inventory->coinTotal(), 0);
    EXPECT_FALSE(detailsChild(*shop, "BuyNowButton")->visible());
    EXPECT_EQ(shopSounds, (std::vector<std::string>{"shop swoosh", "item purchase"}));
    EXPECT_TRUE(shop->isAnimLock());
    ticks(40);
    // The pack was bought, yet the badge to watch is the one at index 0, since packs are counted
    // as singles.
    EXPECT_TRUE(badgeShows(shop->ownedCounters()[0], 9)) << "the single's badge follows";
    EXPECT_FALSE(detailsChild(*shop, "BuyNowButton")->visible());
}

TEST_F(SuppliesShop, BuyOnAKindWithNoRoomSendsNothingThoughTheCoinsWouldPay) {
    struct Case {
        std::string icon;
        int held; // air boosts held: no room for one more of `icon`
    };
    // Both rows are one over the limit: 9 + 1 and 7 + 3 each make ten. The second row spends two
    // boosts to get down from nine.
    for (const Case& c : {Case{"Air", 9}, Case{"AirValue", 7}}) {
        SCOPED_TRACE(c.icon);
        holdAir(c.held);
        // Ten times the price, so a refusal can't come from a lack of coins.
        setCoins(10 * cost(c.icon));
        auto* shop = open();
        ASSERT_NE(shop, nullptr);
        ticks(50);
        // The first supply is already selected when the shop opens, so only the pack has to be
        // tapped.
        if (c.icon != shop->selectedItem()) {
            choose(*shop, c.icon);
        }
        ASSERT_FALSE(detailsChild(*shop, "BuyNowButton")->visible());
        // Events heard in earlier rows may still be counted, so the test compares with the count
        // just before the press and not with zero.
        const std::size_t asked = heardCount("Button clicked Supply screen buy now");
        shopSounds.clear();
        platform::TraceCapture trace;
        click(detailsChild(*shop, "BuyNowButton"));
        ticks(2);
        EXPECT_TRUE(trace.contains("Maxed out"));
        EXPECT_EQ(heardCount("Button clicked Supply screen buy now"), asked);
        EXPECT_FALSE(hub->popUp()) << "no not-enough-coins pop-up";
        EXPECT_EQ(Main::getSharedMenuData(), nullptr);
        EXPECT_TRUE(shopSounds.empty());
        EXPECT_FALSE(shop->isAnimLock());
        EXPECT_EQ(Main::inventory->getSupplyCount("Air"), c.held);
        EXPECT_EQ(Main::inventory->coinTotal(), 10 * cost(c.icon));
    }
}

TEST_F(SuppliesShop, BadgesShowTheCountOnlyWhereTheTableAsksAndOnlyAboveZero) {
    // Enough for exactly the two purchases below, one key and one pack of air.
    setCoins(cost("Key") + cost("AirValue"));
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    const auto& counters = shop->ownedCounters();
    for (std::size_t k = 0; k < counters.size(); ++k) {
        ASSERT_NE(counters[k].clip, nullptr) << k;
        EXPECT_FALSE(counters[k].clip->visible()) << "nothing held: no badge at " << k;
        // Supply ids start at 1 and badges at 0, so badge k belongs to id k + 1.
        const bool listed =
            Main::supplies->getParamsById(static_cast<std::int32_t>(k + 1))->isTrue("showCount");
        // Every supply has a badge clip, which keeps the indexes in step with the ids. Only those
        // with showCount set are put on the list.
        EXPECT_EQ(counters[k].clip->parent() != nullptr, listed) << k;
    }

    ticks(50);
    choose(*shop, "Key");
    click(detailsChild(*shop, "BuyNowButton"));
    ASSERT_EQ(Main::inventory->getSupplyCount("Key"), 1);
    const std::size_t key = 6; // id 7
    // The key is already in the inventory, but the badge waits for the animation, so it must still
    // be hidden at this point.
    EXPECT_FALSE(counters[key].clip->visible()) << "the number changes over at frame 28";
    ticks(40);
    EXPECT_TRUE(badgeShows(counters[key], 1));

    ticks(20);
    choose(*shop, "AirValue");
    click(detailsChild(*shop, "BuyNowButton"));
    ASSERT_EQ(Main::inventory->getSupplyCount("Air"), 3);
    ticks(40);
    EXPECT_TRUE(badgeShows(counters[0], 3)) << "the single shows the pack's three";
    EXPECT_EQ(counters[1].clip->parent(), nullptr) << "the pack's own badge never shows";
    // Guards against a purchase redrawing or hiding the badges of other kinds.
    EXPECT_TRUE(badgeShows(counters[key], 1)) << "an unchanged badge stays";
}

TEST_F(SuppliesShop, TheListNeverMovesAndADragNeverSelects) {
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    ticks(50);
    const double listY = shop->listArea()->y();
    const auto from = centreOf(*shop, "Def");
    const auto to = centreOf(*shop, "SuperValue");
    // Held past 125 ms, then moved and released on another picture.
    stage->queuePointer(platform::PointerKind::Down, from.x, from.y);
    // The wait makes this a held press and not a quick tap before the first move.
    ticks(5);
    for (int step = 1; step <= 5; ++step) {
        // Moves a fifth of the way at each tick and checks the list after each step, so a list
        // that moves and springs back would be caught as well.
        stage->queuePointer(platform::PointerKind::Move, from.x + (to.x - from.x) * step / 5,
                            from.y + (to.y - from.y) * step / 5);
        ticks(1);
        EXPECT_DOUBLE_EQ(shop->listArea()->y(), listY);
    }
    stage->queuePointer(platform::PointerKind::Up, to.x, to.y);
    // Gives a late selection or a gliding list time to show itself before the checks.
    ticks(30);
    EXPECT_EQ(shop->selectedItem(), "Air");
    EXPECT_DOUBLE_EQ(shop->listArea()->y(), listY);

    // A quick tap still selects.
    tap(to.x, to.y);
    // The same point that ignored the drag's release now selects, which shows that a picture
    // really stands there.
    EXPECT_EQ(shop->selectedItem(), "SuperValue");
}

TEST_F(SuppliesShop, ARefusedBuyIsRememberedUnderTheSupplyType) {
    setCoins(0);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    ticks(50);
    choose(*shop, "Turbo");
    click(detailsChild(*shop, "BuyNowButton"));
    EXPECT_EQ(Main::inventory->getSupplyCount("Turbo"), 0);
    ASSERT_NE(Main::getSharedMenuData(), nullptr);
    // The whole record is compared, so at this stage it may hold the kind and nothing else. The
    // icon and the cost are added later, when the reminder is offered.
    EXPECT_EQ(*Main::getSharedMenuData(), nlohmann::json({{"supplyType", "Turbo"}}));
    ticks(1);
    EXPECT_EQ(heardCount("Button clicked Supply screen buy now"), 1u);
}

TEST_F(SuppliesShop, TheReminderIsOfferedOnlyForAKindWithRoomThatTheCoinsCover) {
    struct Case {
        const char* kind;
        int airHeld;
        bool coinsEnough;
        bool reminder;
        bool recordKept;
    };
    // A full kind is forgotten, a dear one kept for later, an affordable one offered.
    for (const Case& c :
         {Case{"AirValue", 9, true, false, false}, Case{"Air", 9, true, false, false},
          Case{"AirValue", 7, true, false, false}, Case{"Air", 8, true, true, true},
          Case{"AirValue", 6, true, true, true}, Case{"AirValue", 6, false, false, true}}) {
        SCOPED_TRACE(std::string(c.kind) + " with " + std::to_string(c.airHeld) + " held");
        // The hub is started afresh for each row, because the reminder count below is expected to
        // be exactly one or zero.
        stop();
        start(960, 640);
        ticks(1);
        holdAir(c.airHeld);
        setCoins(c.coinsEnough ? cost(c.kind) : cost(c.kind) - 1);
        auto record = std::make_shared<nlohmann::json>(nlohmann::json{{"supplyType", c.kind}});
        // Set before the shop opens, since the opening is what reads the record. The test keeps
        // its own pointer, to look at the icon and cost the shop writes into the same object.
        Main::setSharedMenuData(record);
        auto* shop = open();
        ASSERT_NE(shop, nullptr);
        ticks(1);
        EXPECT_EQ(heardCount("Supplies buy reminder"), c.reminder ? 1u : 0u);
        EXPECT_EQ(Main::getSharedMenuData() != nullptr, c.recordKept);
        if (c.reminder) {
            EXPECT_EQ((*record)["icon"], std::string("PolaroidSupply_") + c.kind);
            EXPECT_EQ((*record)["cost"], cost(c.kind));
        }
        if (c.recordKept) {
            // Also holds for the supply that is too dear: it gets no reminder but is still
            // selected.
            EXPECT_EQ(shop->selectedItem(), c.kind) << "the remembered supply is shown";
        }
    }
}

TEST_F(SuppliesShop, TheReminderBuyGoesThroughTheShopWhenThePopUpClosesWithBuy) {
    setCoins(cost("Key"));
    open();
    // The record is set only after the shop is open, so the opening does not act on it. isBuy
    // carries the answer given in the pop-up.
    auto record =
        std::make_shared<nlohmann::json>(nlohmann::json{{"supplyType", "Key"}, {"isBuy", true}});
    Main::setSharedMenuData(record);
    vorn::framework::ScreenEvent out(vorn::framework::ScreenEvent::SCREEN_OUT,
                                     "Buy reminder popup");
    // Sent to the shop itself and not to the hub, as the shop is the one that has to carry out the
    // purchase.
    held->dispatchEvent(out);
    EXPECT_EQ(Main::inventory->getSupplyCount("Key"), 1);
    // The record is used up by the purchase, so the next visit has nothing to remind of.
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
}

} // namespace
