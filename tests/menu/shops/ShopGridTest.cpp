// The item grid that the shops share, seen through the suit shop on the real hub: the cells and
// blank cells, taps against drags, the panel's lock, buying, the buy reminder and equipping.
#include "menu/shops/ShopWorld.h"

#include "game/data/SuitsData.h"
#include "menu/shops/SuitScreen.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/TutorialManager.h"

#include <nlohmann/json.hpp>

namespace {

using menu::ShopGridScreen;
using menu::SuitScreen;
using shoptest::find;
using shoptest::textOf;
using vorn::framework::ScreenEvent;

// Uses the suit shop to try the grid, the list and the details panel that the shops have in
// common. A tap on a picture selects an item and locks the panel while it animates; midway the
// panel swaps its contents, and its buttons then buy, equip or show a hint. The profile decides
// what the shop opens with, so coins and shared data are set before openSuits(), and a test that
// wants the opening again goes to the main menu first. The fixture records sounds and sent events,
// and the tests empty or count these around the step they look at.
struct ShopGrid : shoptest::ShopWorld {
    SuitScreen* openSuits(int settle = 60) { return open<SuitScreen>("menu.SuitScreen", settle); }
    // Adds the difference to the present total, so it can lower it too: from 500 to 200 it adds
    // -300.
    void setCoins(std::int32_t total) {
        Main::inventory->addCoins(total - Main::inventory->coinTotal());
    }
    // Counts the panel's swaps from now on.
    int swaps = 0;
    // Each call adds another listener to the panel of the shop that is open now, so two calls on
    // one panel would count every swap twice.
    void countSwaps() {
        shop->detailsPanel()->addEventListener(
            ShopGridScreen::SWITCH_DETAILS, [this](platform::Event&) { ++swaps; },
            platform::ListenerOwner::strong());
    }
};

TEST_F(ShopGrid, CellsFillRowsAndOnlyAPartRowGetsBlankCells) {
    struct Case {
        int items;
        std::vector<double> blankXs;
    };
    // The first n suits of the real table, in a table of their own.
    const game::SuitsData* real = Main::suits;
    // Rows hold four. Nine suits leave one in the third row, so columns 1 to 3 are blank, at 127,
    // 254 and 381; eight fill two rows and leave none.
    for (const Case& c : {Case{9, {127, 254, 381}}, Case{8, {}}}) {
        SCOPED_TRACE(c.items);
        game::SuitsData small = *real;
        // Place 0 of the table holds no suit, so nine suits need ten places.
        small.lookUp.resize(c.items + 1);
        Main::suits = &small;
        openSuits(1);
        // The small table lives only for this round of the loop, so the real one is put back as
        // soon as the shop has been opened with it.
        Main::suits = const_cast<game::SuitsData*>(real);
        ASSERT_NE(shop, nullptr);

        const auto& buttons = shop->itemButtons();
        ASSERT_EQ(buttons.size(), static_cast<std::size_t>(c.items));
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            // Column and row are the remainder and the quotient by 4: item 5 stands in column 1 of
            // row 1, at (127, 150).
            EXPECT_EQ(buttons[i]->x(), static_cast<double>((i % 4) * 127)) << i;
            EXPECT_EQ(buttons[i]->y(), static_cast<double>((i / 4) * 150)) << i;
        }
        std::vector<double> blanks;
        for (const auto& extra : extras()) {
            // Picks out what stands in the third row: its pictures start at 2 x 150 = 300 and a
            // blank cell lies 4 higher.
            if (extra->y() == 296) {
                blanks.push_back(extra->x());
            }
        }
        EXPECT_EQ(blanks, c.blankXs);
        // The hitzone reaches the bottom of the last picture.
        const auto& last = buttons.back();
        EXPECT_NEAR(find(shop->listArea(), {"Hitzone"})->height(), last->y() + last->height(),
                    0.01);
        hub->gotoScreen(Main::MAIN_MENU);
        ticks(2);
    }
}

TEST_F(ShopGrid, OpensOnTheEquippedSuitWithItsTickMarksAndClearsTheNewMarks) {
    ASSERT_TRUE(Main::inventory->isNewSuits()) << "a first profile has new suits";
    // A copy taken before the shop opens, because opening clears the new marks in the profile. The
    // screen must still show them during this first visit.
    const std::vector<std::string> fresh = Main::inventory->newlyUnlockedSuits();
    ASSERT_NE(openSuits(), nullptr);
    EXPECT_EQ(shop->selectedItem(), *Main::inventory->equippedSuit());
    EXPECT_FALSE(Main::inventory->isNewSuits());
    for (const std::string& icon : fresh) {
        const auto button = shop->buttonOf(icon);
        ASSERT_TRUE(button) << icon;
        // The mark sits relative to its button, 127 to the right and 6 up, so a button at (127,
        // 150) has it at (254, 144). Padlocks and the equipped tick share another place, 93 to the
        // right and 4 up.
        EXPECT_TRUE(markAt(button->x() + 127, button->y() - 6)) << icon << " keeps its mark";
    }
    // Padlocks stand on locked suits only; a suit for sale shows its veiled picture without one.
    for (const char* icon : {"Castaway", "Kettlewick"}) {
        const auto b = shop->buttonOf(icon);
        EXPECT_TRUE(markAt(b->x() + 93, b->y() - 4)) << icon;
    }
    const auto wetsuit = shop->buttonOf("Wetsuit");
    EXPECT_FALSE(markAt(wetsuit->x() + 93, wetsuit->y() - 4));
    const auto equipped = shop->buttonOf(shop->selectedItem());
    EXPECT_EQ(shop->equippedIndicator()->x(), equipped->x() + 93);
    EXPECT_EQ(shop->equippedIndicator()->y(), equipped->y() - 4);
    EXPECT_TRUE(shop->detailsPanel()->visible());
    EXPECT_TRUE(find(shop->detailsPanel(), {"EquippedMessage"})->visible());
    EXPECT_FALSE(find(shop->detailsPanel(), {"BuyNowButton"})->visible());
    EXPECT_FALSE(shop->isAnimLock()) << "the shop's own selection sets no lock";

    // The next opening shows no mark.
    hub->gotoScreen(Main::MAIN_MENU);
    // The profile forgot the new suits at the first opening, so a screen built now has no reason
    // to mark them.
    openSuits(1);
    const auto first = shop->buttonOf(fresh.front());
    EXPECT_FALSE(markAt(first->x() + 127, first->y() - 6));
}

TEST_F(ShopGrid, ATapSelectsButADragNeverDoes) {
    struct Case {
        const char* label;
        int holdTicks; // ticks between the press and the first move
        bool move;     // a move after the hold
        bool selects;
    };
    const Case cases[] = {
        {"released at once on another picture", 0, false, true},
        {"moved far within 125 ms", 0, true, true},
        {"held still, then released", 6, false, true},
        {"held, then moved a little", 6, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(openSuits(), nullptr);
        const auto from = pictureAt("Wetsuit");
        const auto to = pictureAt("Stripes");
        stage->queuePointer(platform::PointerKind::Down, from.x, from.y);
        // The first tick takes in the press, and the others are the hold. How long the pointer
        // rests before it moves is what separates a tap from a drag here, not how far it goes.
        ticks(1 + c.holdTicks);
        if (c.move) {
            // After a hold the move is a single pixel down the list, yet it is enough to make a
            // drag. Without a hold the pointer goes all the way to the other picture and the
            // release still selects.
            stage->queuePointer(platform::PointerKind::Move, to.x, c.holdTicks ? from.y + 1 : to.y);
            ticks(1);
        }
        stage->queuePointer(platform::PointerKind::Up, to.x, to.y);
        ticks(1);
        // Comparing the two truths checks both directions. The pointer comes up over "Stripes" in
        // every case, so the last one proves that a drag is refused even when it ends on a
        // picture.
        EXPECT_EQ(shop->selectedItem() == "Stripes", c.selects);
        EXPECT_EQ(shop->isAnimLock(), c.selects);
        hub->gotoScreen(Main::MAIN_MENU);
        ticks(2);
    }
}

TEST_F(ShopGrid, TheSelectedPictureAndTheAnimatingPanelIgnoreTapsButBackAndLockedAnswer) {
    ASSERT_NE(openSuits(), nullptr);
    countSwaps();
    tapPicture(shop->selectedItem());
    ticks(50);
    EXPECT_TRUE(sounds.empty()) << "no sound for the selected picture";
    EXPECT_EQ(swaps, 0);

    // The locked suits stand further down the list.
    shop->scrollController()->scrollPos(450);
    ticks(1);
    tapPicture("Castaway");
    EXPECT_TRUE(shop->isAnimLock());
    EXPECT_EQ(sounds, std::vector<std::string>{"shop swoosh"});
    tapPicture("Wetsuit");
    EXPECT_EQ(shop->selectedItem(), "Castaway") << "a picture tapped while the panel animates";
    // Far enough into the animation for the panel to show the locked suit's button, but before the
    // lock ends; the two assertions below hold the test to that moment.
    ticks(8);
    ASSERT_TRUE(find(shop->detailsPanel(), {"LockedButton"})->visible());
    ASSERT_TRUE(shop->isAnimLock());
    tapDetails("LockedButton");
    EXPECT_EQ(sentCount("Show unlock hint"), 1u);
    // The hint's pop-up has to go before the Back button underneath can be tapped.
    hub->clearPopUps();
    tapAt(centre(find(shop->buttonHolder(), {"BackButton"})));
    EXPECT_EQ(sentCount(SuitScreen::BACK), 1u);
    ticks(40);
    EXPECT_FALSE(shop->isAnimLock());
    // Only the change to "Castaway" swapped the panel; the tap on "Wetsuit" during the lock was
    // dropped, not saved up for later.
    EXPECT_EQ(swaps, 1);
}

TEST_F(ShopGrid, APurchaseWithCoinsEqualToTheCostEquipsWithoutASecondSwap) {
    const std::int32_t cost = Main::inventory->getSuitCost("Wetsuit");
    // The exact price is the edge of what is affordable. It must be enough, and it must leave the
    // total at 0.
    setCoins(cost);
    ASSERT_NE(openSuits(), nullptr);
    choose("Wetsuit");
    ASSERT_TRUE(find(shop->detailsPanel(), {"BuyNowButton"})->visible());
    EXPECT_EQ(textOf(find(shop->detailsPanel(), {"PriceIcon", "PriceStar", "Holder"})),
              Main::formatCoinCount(cost));
    // Counting starts after the suit has been chosen, since that choice has a swap of its own. The
    // purchase changes the panel without another one.
    countSwaps();
    sounds.clear();
    tapDetails("BuyNowButton");
    EXPECT_EQ(sounds, (std::vector<std::string>{"shop swoosh", "item purchase"}));
    EXPECT_TRUE(Main::inventory->isSuitAvailable("Wetsuit"));
    EXPECT_EQ(*Main::inventory->equippedSuit(), "Wetsuit");
    EXPECT_EQ(textOf(find(shop->buttonHolder(), {"CoinTotal", "Value"})), "0");
    EXPECT_TRUE(shop->isAnimLock());
    ticks(40);
    EXPECT_EQ(swaps, 0) << "the flourish replaces the swap";
    EXPECT_FALSE(shop->isAnimLock());
    EXPECT_TRUE(find(shop->detailsPanel(), {"EquippedMessage"})->visible());
    EXPECT_FALSE(find(shop->detailsPanel(), {"BuyNowButton"})->visible());
    EXPECT_FALSE(find(shop->detailsPanel(), {"PriceIcon", "PriceStar"})->visible());
    const auto b = shop->buttonOf("Wetsuit");
    EXPECT_EQ(shop->equippedIndicator()->x(), b->x() + 93);
}

TEST_F(ShopGrid, ARefusedBuyRemembersTheSuitAndTheReminderComesWhenItIsAffordable) {
    setCoins(Main::inventory->getSuitCost("Frogman") - 1);
    ASSERT_NE(openSuits(), nullptr);
    choose("Frogman");
    tapDetails("BuyNowButton");
    EXPECT_FALSE(Main::inventory->isSuitAvailable("Frogman"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, SuitScreen::BUY_NOW);
    EXPECT_EQ(sent[0].param, "Not enough coins");
    // The pointer is kept so that later checks can tell the same record, filled in further, from a
    // new one with equal contents.
    auto record = Main::getSharedMenuData();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (nlohmann::json{{"suitId", "Frogman"}}));

    // Still too dear: selected, no reminder, the record as it was.
    hub->clearPopUps();
    hub->gotoScreen(Main::MAIN_MENU);
    openSuits();
    EXPECT_EQ(shop->selectedItem(), "Frogman");
    EXPECT_EQ(heardCount(SuitScreen::BUY_REMINDER), 0u);
    EXPECT_EQ(Main::getSharedMenuData(), record);
    EXPECT_EQ(*record, (nlohmann::json{{"suitId", "Frogman"}}));

    // Affordable now: the same record gains the picture and the cost, and the reminder's Buy
    // buys and equips through the hub.
    setCoins(Main::inventory->getSuitCost("Frogman"));
    // The coins alone change nothing in the shop that is already open. The remembered suit is
    // looked at when a shop opens, so the screen is left and entered again.
    hub->gotoScreen(Main::MAIN_MENU);
    openSuits();
    EXPECT_EQ(shop->selectedItem(), "Frogman");
    EXPECT_EQ(heardCount(SuitScreen::BUY_REMINDER), 1u);
    EXPECT_EQ(Main::getSharedMenuData(), record);
    EXPECT_EQ((*record)["icon"], "PolaroidSuit_Frogman");
    EXPECT_EQ((*record)["cost"], Main::inventory->getSuitCost("Frogman"));
    (*record)["isBuy"] = true;
    // Stands for the pop-up closing after its Buy button: the flag set in the record says the
    // player agreed, and the hub reads it when this event arrives. The record must be gone
    // afterwards, or the next visit would offer the suit again.
    ScreenEvent out(ScreenEvent::SCREEN_OUT, "Buy reminder popup");
    hub->dispatchEvent(out);
    EXPECT_TRUE(Main::inventory->isSuitAvailable("Frogman"));
    EXPECT_EQ(*Main::inventory->equippedSuit(), "Frogman");
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
}

TEST_F(ShopGrid, ARecordOfAnotherShopOrAnUnknownSuitSelectsNothing) {
    for (const nlohmann::json& kept :
         {nlohmann::json{{"shipId", "Wood"}}, nlohmann::json{{"suitId", "NoSuchSuit"}}}) {
        SCOPED_TRACE(kept.dump());
        // With this many coins the price cannot be what holds the reminder back; only the record's
        // key or its unknown suit can.
        setCoins(1000000);
        Main::setSharedMenuData(std::make_shared<nlohmann::json>(kept));
        ASSERT_NE(openSuits(), nullptr);
        EXPECT_EQ(shop->selectedItem(), *Main::inventory->equippedSuit());
        EXPECT_EQ(heardCount(SuitScreen::BUY_REMINDER), 0u);
        // The screen was given a copy, so comparing with the original shows that a record it could
        // not use was left as it was for its own shop.
        EXPECT_EQ(*Main::getSharedMenuData(), kept);
        hub->gotoScreen(Main::MAIN_MENU);
        ticks(2);
    }
}

TEST_F(ShopGrid, EquipMovesTheTickAndEndsTheHintAndARefusedEquipChangesNothing) {
    ASSERT_NE(openSuits(), nullptr);
    const std::string before = *Main::inventory->equippedSuit();
    // The suit worn at the start may be either one, so the test takes whichever of the two is not.
    // Equipping the worn suit would move nothing and prove nothing.
    const std::string other = before == "Shipwrecked" ? "Pants" : "Shipwrecked";
    ASSERT_TRUE(Main::inventory->isSuitAvailable(other));
    choose(other);
    ASSERT_TRUE(find(shop->detailsPanel(), {"EquipButton"})->visible());
    sounds.clear();
    tapDetails("EquipButton");
    EXPECT_EQ(*Main::inventory->equippedSuit(), other);
    EXPECT_EQ(sounds, (std::vector<std::string>{"shop swoosh", "item equip"}));
    EXPECT_TRUE(Main::tutorialMan->isStepCompleted("tutorial_suitsandships"));
    const auto b = shop->buttonOf(other);
    EXPECT_EQ(shop->equippedIndicator()->x(), b->x() + 93);
    EXPECT_EQ(shop->equippedIndicator()->y(), b->y() - 4);
    ticks(40);
    EXPECT_TRUE(find(shop->detailsPanel(), {"EquippedMessage"})->visible());

    // Equip asked for a suit the player does not own (its button is hidden then).
    choose("Wetsuit");
    platform::TraceCapture traces;
    platform::MouseEvent click(platform::MouseEvent::CLICK);
    // A hidden button cannot be reached by a tap, so the click is sent to it directly. The refusal
    // is traced, and the suit equipped before stays on.
    find(shop->detailsPanel(), {"EquipButton"})->dispatchEvent(click);
    EXPECT_TRUE(traces.contains("Somehow attempting to equip the suit failed"));
    EXPECT_EQ(*Main::inventory->equippedSuit(), other);
}

TEST_F(ShopGrid, TheListFollowsTheScrollerAndTheBarStaysWithinTheContent) {
    ASSERT_NE(openSuits(), nullptr);
    auto* scroller = shop->scrollController();
    ASSERT_NE(scroller, nullptr);
    EXPECT_GT(shop->panelContentHeight(), ShopGridScreen::LIST_PANEL_HEIGHT);
    const auto from = pictureAt("Pirate");
    stage->queuePointer(platform::PointerKind::Down, from.x, from.y);
    // The hold before the moves makes them a drag; moved at once, the same path could still count
    // as a tap and select a picture. The five steps then carry the pointer up by 200 in all.
    ticks(6);
    for (int i = 1; i <= 5; ++i) {
        stage->queuePointer(platform::PointerKind::Move, from.x, from.y - 40 * i);
        ticks(1);
    }
    EXPECT_EQ(scroller->state(), vorn::ui::InertialScroller::STATE_DRAGGING);
    EXPECT_LT(shop->listArea()->y(), 0);
    // The list is moved against the scroll position: at position 120 it stands at y = -120.
    EXPECT_DOUBLE_EQ(shop->listArea()->y(), -scroller->scrollPos());
    stage->queuePointer(platform::PointerKind::Up, from.x, from.y - 200);
    // Gives the list time to run on and come to rest after the release, so the limits below are
    // checked on where it ends up.
    ticks(120);
    EXPECT_EQ(shop->selectedItem(), *Main::inventory->equippedSuit()) << "a drag selects nothing";
    EXPECT_GE(shop->scrollBar()->pos(), 0);
    EXPECT_LE(shop->scrollBar()->pos(),
              shop->panelContentHeight() - ShopGridScreen::LIST_PANEL_HEIGHT);
}

} // namespace

namespace {

TEST_F(ShopGrid, OnATallScreenOnlyTheDetailsPanelIsSpread) {
    stop();
    start(2048, 1536);
    ticks(1);
    registerStandIns();
    ASSERT_GT(Main::vPosScaler, 1.0);
    // A fresh copy of the design keeps the positions as drawn. The details panel must stand at
    // that y times the scale, 120 for a drawn 100 at 1.2, while the list keeps its drawn y.
    auto design = platform::assets().createAs<platform::MovieClip>(SuitScreen::DESIGN);
    ASSERT_TRUE(design);
    auto holder = find(design, {"ButtonHolder"});
    ASSERT_NE(openSuits(), nullptr);
    EXPECT_DOUBLE_EQ(shop->detailsPanel()->y(),
                     find(holder, {SuitScreen::DETAILS.c_str()})->y() * Main::vPosScaler);
    EXPECT_DOUBLE_EQ(find(shop->buttonHolder(), {"ListPanel"})->y(),
                     find(holder, {"ListPanel"})->y());
}

} // namespace

namespace {

TEST_F(ShopGrid, LeavingTheListWithThePointerHeldEndsTheDrag) {
    ASSERT_NE(openSuits(), nullptr);
    const auto from = pictureAt("Pirate");
    stage->queuePointer(platform::PointerKind::Down, from.x, from.y);
    ticks(6);
    stage->queuePointer(platform::PointerKind::Move, from.x, from.y - 30);
    ticks(1);
    ASSERT_EQ(shop->scrollController()->state(), vorn::ui::InertialScroller::STATE_DRAGGING);
    const auto away = centre(shop->detailsPanel());
    // The pointer moves onto the details panel without being released, so only leaving the list
    // can end the drag. The release that follows keeps the press from staying open at the end of
    // the test.
    stage->queuePointer(platform::PointerKind::Move, away.x, away.y);
    ticks(1);
    EXPECT_NE(shop->scrollController()->state(), vorn::ui::InertialScroller::STATE_DRAGGING);
    stage->queuePointer(platform::PointerKind::Up, away.x, away.y);
    ticks(1);
}

} // namespace
