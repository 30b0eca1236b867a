// What the ship shop adds to the grid: the perk pop-out's countdown, the bobbing half-size
// boat on its own water, and the locked ship's hint, on the real hub with the real ships.
#include "menu/shops/ShopWorld.h"

#include "game/data/ShipsData.h"
#include "menu/main/Bobber.h"
#include "menu/main/WaveEffect.h"
#include "menu/shops/ShipScreen.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/GraphicsCommand.h"
#include "platform/display/Shape.h"
#include "platform/trace/Trace.h"

namespace {

using menu::ShipScreen;
using shoptest::find;
using shoptest::textOf;

// Opens the ship shop on the shared shop fixture and checks what its details panel adds for a
// ship. Picking a picture starts a swap of the panel, and the preview boat and the perk's
// countdown are renewed with it, so most checks first wait for the swap event and then read the
// screen. ships() is an unchecked cast of the shop the fixture holds, so a shop must have been
// opened through openShips() before it is used. Two tests work on the data instead: one compares
// the drawings of each ship, the other opens the shop on a small table of its own.
struct ShipShop : shoptest::ShopWorld {
    ShipScreen* ships() const { return static_cast<ShipScreen*>(shop); }
    ShipScreen* openShips(int settle = 60) { return open<ShipScreen>("menu.ShipScreen", settle); }
    // Ticks until the panel's next swap has run.
    void untilSwitched() {
        // The listener holds a reference to this local flag, so it must be dropped before the
        // method returns; the reset after the loop does that. The loop gives up after 60 ticks,
        // and a swap that never comes then fails the assertion.
        bool switched = false;
        shop->detailsPanel()->addEventListener(
            menu::ShopGridScreen::SWITCH_DETAILS,
            [&switched](platform::Event&) { switched = true; }, listeners);
        for (int i = 0; i < 60 && !switched; ++i) {
            ticks(1);
        }
        listeners.reset();
        ASSERT_TRUE(switched);
    }
    platform::ListenerScope listeners;
};

TEST_F(ShipShop, ThePerkPlaysOnce90FramesAfterASwitchOrAtOnceWhenTapped) {
    // Only one tick of settling, so the swap of the first selection is still to come. After the
    // usual 60 ticks it would be over and untilSwitched() would wait for nothing.
    ASSERT_NE(openShips(1), nullptr);
    untilSwitched();
    auto perk = ships()->perkHolder();
    ASSERT_TRUE(perk);
    EXPECT_EQ(ships()->perkTimer(), ShipScreen::PERK_TIME);
    const int out = perk->currentFrame();
    EXPECT_FALSE(perk->isPlaying()) << "stopped at \"Out\"";
    // One tick short of the full time, 89 of 90, the clip must still stand where the swap left it.
    // The next 40 ticks cover the last one of the countdown and the whole play to frame 23.
    ticks(ShipScreen::PERK_TIME - 1);
    EXPECT_EQ(perk->currentFrame(), out) << "not before the 90 frames";
    ticks(40);
    EXPECT_EQ(perk->currentFrame(), 23) << "played once, to its next stop";
    EXPECT_EQ(ships()->perkTimer(), 0);

    // Another ship restarts the countdown; a tap plays at once and nothing follows at 90.
    tapPicture("Wood");
    untilSwitched();
    EXPECT_EQ(perk->currentFrame(), out);
    EXPECT_EQ(ships()->perkTimer(), ShipScreen::PERK_TIME);
    ticks(10);
    tapDetails("PerkHitzone");
    // The tap sets the countdown to zero as well as playing the clip. Had it gone on running, the
    // full PERK_TIME waited below would bring a second play and move the clip off frame 23.
    EXPECT_EQ(ships()->perkTimer(), 0);
    ticks(30);
    EXPECT_EQ(perk->currentFrame(), 23);
    ticks(ShipScreen::PERK_TIME);
    EXPECT_EQ(perk->currentFrame(), 23) << "no second play";
    tapDetails("PerkHitzone");
    ticks(40);
    EXPECT_EQ(perk->currentFrame(), 1) << "each later tap runs on to the next stop";
}

TEST_F(ShipShop, ThePreviewIsTheBareBoatAtHalfSizeBobbingAboutItsOffsetsBehindTheWater) {
    ASSERT_NE(openShips(), nullptr);
    const auto* record = Main::ships->getParamsByIconName(shop->selectedItem());
    auto boat = ships()->previewBoat();
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->scaleX(), 0.5);
    EXPECT_EQ(boat->scaleY(), 0.5);
    for (const char* part :
         {"Diver", "Collector", "Captain", "ShipCoinsFront", "ShipCoinsBack", "Gull1"}) {
        auto child = boat->getChildByName(part);
        ASSERT_TRUE(child) << part;
        EXPECT_FALSE(child->visible()) << part;
    }
    EXPECT_EQ(ships()->shipBobber()->home().x, record->integer("buyMenuOffsetX"));
    EXPECT_EQ(ships()->shipBobber()->home().y, record->integer("buyMenuOffsetY"));
    auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
        find(shop->detailsPanel(), {"ImageHolder"}));
    // Children are drawn in list order, so the boat at 0 lies behind the water at 1. The count
    // matters again after the next swap: it must still be 2, with the old boat taken out and no
    // second water added.
    ASSERT_EQ(holder->numChildren(), 2);
    EXPECT_EQ(holder->getChildAt(0), boat);
    auto* wave = ships()->waveEffect();
    EXPECT_EQ(holder->getChildAt(1).get(), wave) << "the water in front of the hull";
    EXPECT_EQ(wave->x(), -160);
    EXPECT_EQ(wave->y(), record->integer("buyMenuWaterLevel"));
    EXPECT_EQ(textOf(find(shop->detailsPanel(), {"Description", "Holder", "Name", "Value"})),
              record->text("name"));
    EXPECT_EQ(textOf(find(shop->detailsPanel(), {"Perk", "PerkPopOut", "Description", "Label"})),
              record->text("perkDescription"));

    // The next ship: the old boat back at its own place, the same water and bobbing moved on.
    auto* bobber = ships()->shipBobber();
    tapPicture("Wood");
    untilSwitched();
    // The test still holds the first boat, so its memory cannot be reused and a different pointer
    // really means a new boat.
    EXPECT_NE(ships()->previewBoat(), boat);
    EXPECT_EQ(ships()->shipBobber(), bobber);
    EXPECT_EQ(ships()->waveEffect(), wave);
    EXPECT_EQ(holder->numChildren(), 2);
    // The record is still the first ship's. Its boat must be back at its own offset, not left at
    // whatever height the bobbing had reached when the ship was changed.
    EXPECT_EQ(boat->y(), record->integer("buyMenuOffsetY"));
}

// A ship's card and the shop's large preview are two drawings of one boat: each card's hull is
// the face colour of its boat's hull (the hull's second fill; its shade is drawn first).
TEST_F(ShipShop, EveryShipsCardHasTheHullColourOfItsBoat) {
    // Gives the solid fill colours in the order they are drawn, which is what makes the positions
    // used below meaningful. A part that is missing or is no shape gives an empty list, and the
    // size checks then fail before anything is indexed.
    const auto fills = [](const std::shared_ptr<platform::DisplayObject>& part) {
        std::vector<std::uint32_t> colours;
        if (auto* shape = dynamic_cast<platform::Shape*>(part.get())) {
            for (const auto& command : shape->graphics().commands()) {
                if (const auto* fill = std::get_if<platform::SolidFill>(&command)) {
                    colours.push_back(fill->color);
                }
            }
        }
        return colours;
    };
    int ships = 0;
    for (const auto& record : Main::ships->lookUp) {
        // The table may hold empty places, so these are passed over and not counted as ships.
        if (!record) {
            continue;
        }
        const std::string icon = record->text("iconName");
        SCOPED_TRACE(icon);
        ++ships;
        auto boat = platform::assets().createAs<platform::MovieClip>("ship_" + icon + "_Large");
        auto card = platform::assets().createAs<platform::MovieClip>(ShipScreen::PREFIX + icon);
        ASSERT_TRUE(boat && card);
        const auto hull = fills(boat->getChildByName("Hull"));
        const auto figure = fills(card->getChildByName("Figure"));
        ASSERT_GE(hull.size(), 2u);
        // The sail, the mast, then the hull.
        ASSERT_GE(figure.size(), 3u);
        // Positions count from 0, so this compares the third fill of the card with the second of
        // the boat.
        EXPECT_EQ(figure[2], hull[1]);
    }
    // Without a lower limit, a table that yielded no records would pass with nothing compared.
    EXPECT_GE(ships, 20);
}

TEST_F(ShipShop, ABoatWithoutCoinPilesPreviewsCleanly) {
    // A ship whose boat has only its crew.
    platform::assets().registerClass("ship_Bare_Large", [](const platform::Symbol*) {
        auto boat = platform::make<platform::MovieClip>();
        for (const char* name : {"Diver", "Collector", "Captain"}) {
            auto part = platform::make<platform::MovieClip>();
            part->setName(name);
            boat->addChild(part);
        }
        return boat;
    });
    const game::ShipsData* real = Main::ships;
    game::ShipsData bare = *real;
    // A copy of the record is renamed, so the real table keeps its own ship. In the small table it
    // stands at place 1, with the empty place 0 before it.
    auto record = std::make_shared<game::DataRecord>(*real->getParamsById(1));
    record->fields["iconName"] = "Bare";
    bare.lookUp = {nullptr, record};
    Main::ships = &bare;
    ASSERT_NE(openShips(1), nullptr);
    EXPECT_FALSE(shop->detailsPanel()->visible()) << "the equipped ship is not in this table";
    platform::TraceCapture traces;
    tapPicture("Bare");
    untilSwitched();
    // The pointer goes back to the real table before this test's local one is destroyed. The main
    // menu is opened at the end for the same reason: the shop closes while the local table still
    // exists.
    Main::ships = const_cast<game::ShipsData*>(real);
    auto boat = ships()->previewBoat();
    ASSERT_TRUE(boat);
    EXPECT_EQ(boat->getChildByName("ShipCoinsFront"), nullptr);
    for (const char* part : {"Diver", "Collector", "Captain"}) {
        EXPECT_FALSE(boat->getChildByName(part)->visible()) << part;
    }
    EXPECT_TRUE(shop->detailsPanel()->visible());
    EXPECT_FALSE(traces.contains("missing")) << "no picture went missing";
    hub->gotoScreen(Main::MAIN_MENU);
    ticks(2);
}

TEST_F(ShipShop, ALockedShipSendsItsHintAloneAndOpeningClearsTheNewShips) {
    ASSERT_TRUE(Main::inventory->isNewShips());
    ASSERT_NE(openShips(), nullptr);
    EXPECT_FALSE(Main::inventory->isNewShips());
    const std::string locked = "Classic";
    const auto b = shop->buttonOf(locked);
    // Scrolls until the button stands 150 below the top of the list: one at y = 900 needs a
    // position of 750. The tick after it lets the list follow before the picture is tapped.
    shop->scrollController()->scrollPos(b->y() - 150);
    ticks(1);
    choose(locked);
    ASSERT_TRUE(find(shop->detailsPanel(), {"LockedButton"})->visible());
    tapDetails("LockedButton");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "Show unlock hint");
    EXPECT_EQ(sent[0].param, *Main::inventory->getShipUnlockHint(locked));
    // The hint must arrive as bare text, with no label and colon put in front of it.
    EXPECT_EQ(sent[0].param.find(':'), std::string::npos);
}

} // namespace
