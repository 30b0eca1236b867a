// The main menu's boosted launches on the real hub: the icons per boost held and ship perk, the
// spending, the queued boost, the free diver, the jump scroll and the hand-over line; and the
// scene around them: confetti, the lifted captain, the badges and the slider's second page; and
// the icons' and divers' listeners after dispose.
#include "menu/main/MenuWorld.h"

#include "game/dive/Player.h"
#include "menu/main/WaveEffect.h"
#include "platform/input/MouseEvent.h"
#include "utils/InventoryManager.h"

#include <cmath>
#include <sstream>

using menu::MainMenu;

namespace {

// Fixture for the boosted launches. A test either calls arriveWith and starts from an idle boat,
// or calls showMenu with give to catch the boat while it still pans in. After a boost is chosen,
// push stands in for the clip's own push-off frame.
struct Launch : menutest::MenuWorld {
    // Gives the profile exactly these boosts and the ship, before the menu is made (the store
    // lives on across the runs of one test).
    void give(int super, int turbo, const std::string& ship) {
        // Using up boosts until the call returns false empties the store, so the adds below give
        // exact counts even when an earlier run left some behind.
        while (Main::inventory->useSuperBoost()) {
        }
        while (Main::inventory->useTurboBoost()) {
        }
        for (int i = 0; i < super; ++i) {
            Main::inventory->addSuperBoost();
        }
        for (int i = 0; i < turbo; ++i) {
            Main::inventory->addTurboBoost();
        }
        Main::inventory->unlockShip(ship);
        // A failed ASSERT in a helper like this returns from the helper alone; the calling test
        // goes on and fails later on the wrong ship.
        ASSERT_TRUE(Main::inventory->equipShip(ship));
    }
    // Nesting, arrived and in: the icons brought in and shown, the menu hidden.
    void arriveWith(int super, int turbo, const std::string& ship = "Wave") {
        showMenu(true, [&] { give(super, turbo, ship); });
        ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
        // Reaching idle is not enough for a tap on an icon: it still has to become visible and
        // play its way in, which these 30 frames allow for.
        ticks(30);
    }
    // A click straight on the icon, whether or not it is where a tap would find it.
    static void click(platform::DisplayObject& icon) {
        // Dispatching on the icon itself skips the search for what lies under a point, so this
        // also reaches an icon that is still hidden during the pan.
        platform::MouseEvent e(platform::MouseEvent::CLICK);
        icon.dispatchEvent(e);
    }
    platform::Point onScreen(const platform::DisplayObject& icon) const {
        // The icon's x and y are taken as menu coordinates, which holds as long as the icons are
        // direct children of the menu.
        return menu()->localToGlobal(platform::Point{icon.x(), icon.y()});
    }
    // The counter sits two levels down, in the icon's Holder. The result is null when either level
    // is missing, so callers check it before use.
    std::shared_ptr<platform::MovieClip> counterOf(platform::MovieClip& icon) const {
        auto holder = icon.getChildByNameAs<platform::DisplayObjectContainer>("Holder");
        return holder ? holder->getChildByNameAs<platform::MovieClip>("Counter") : nullptr;
    }
    // The boat diver pushes off, as its clip does at the push-off frame.
    void push() {
        // Sending the event by hand lets a test push off at once instead of waiting for the clip
        // to play up to that frame.
        ASSERT_TRUE(menu()->boatDiver());
        menu()->boatDiver()->dispatchEvent(game::Player::BOOST_PUSH);
    }
};

struct IconCase {
    int super, turbo;
    std::string ship;
    // Slots count from the left: slot 1 is at x 15 and slot 2 at x 167, before scaling by
    // menuScaler.
    int superSlot, turboSlot;   // 0: no icon
    int superCount, turboCount; // 0: counter hidden
};

TEST_F(Launch, EachIconExistsForItsBoostOrPerkInItsSlotWithItsCounter) {
    // The slot depends on which icons exist, not on the boost: turbo alone takes slot 1 but moves
    // to slot 2 beside super. The Submarine brings a super icon with none held and hides its
    // counter even with 4 held. The Nautilus brings a turbo icon in the same way, while its super
    // boost is still counted.
    const IconCase cases[] = {
        {3, 0, "Wave", 1, 0, 3, 0},      {0, 2, "Wave", 0, 1, 0, 2},
        {2, 4, "Wave", 1, 2, 2, 4},      {0, 0, "Submarine", 1, 0, 0, 0},
        {4, 0, "Submarine", 1, 0, 0, 0}, {1, 0, "Nautilus", 1, 2, 1, 0},
        {0, 0, "Wave", 0, 0, 0, 0},
    };
    for (const IconCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.super) + " super, " + std::to_string(c.turbo) + " turbo, " +
                     c.ship);
        showMenu(true, [&] { give(c.super, c.turbo, c.ship); });
        struct Expect {
            const std::shared_ptr<platform::MovieClip>& icon;
            int slot, count;
        };
        for (const Expect e : {Expect{menu()->superIcon(), c.superSlot, c.superCount},
                               Expect{menu()->turboIcon(), c.turboSlot, c.turboCount}}) {
            // Comparing both sides as booleans catches a missing icon as well as one that should
            // not be there.
            ASSERT_EQ(e.icon != nullptr, e.slot != 0);
            if (!e.icon) {
                continue;
            }
            EXPECT_FALSE(e.icon->visible()) << "hidden until the screen is in";
            const auto at = onScreen(*e.icon);
            EXPECT_NEAR(at.x, (e.slot == 1 ? 15 : 167) * Main::menuScaler, 1e-6);
            EXPECT_NEAR(at.y, 0, 1e-6);
            auto counter = counterOf(*e.icon);
            ASSERT_TRUE(counter);
            // The counter clip is there in every case; a count of 0 means it is hidden, not
            // absent.
            EXPECT_EQ(counter->visible(), e.count != 0);
            if (e.count != 0) {
                // The count is shown by frame number, so three boosts held must leave the counter
                // on frame 3.
                EXPECT_EQ(counter->currentFrame(), e.count);
            }
        }
        ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
        ticks(30);
        // The same icons that were hidden right after showMenu must now be shown and on their "In"
        // label; the null check skips the ones this case does not have.
        for (const auto& icon : {menu()->superIcon(), menu()->turboIcon()}) {
            if (icon) {
                EXPECT_TRUE(icon->visible());
                EXPECT_EQ(icon->currentLabel(), "In");
            }
        }
        stop();
    }
}

// One launch: what is held, which icon is tapped, and what must be left of both boosts afterwards.
struct SpendCase {
    int super, turbo;
    std::string ship;
    bool tapSuper;
    int superAfter, turboAfter;
};

TEST_F(Launch, ABoostTapSpendsOnlyItsOwnLeapsAndHandsTheDiversPointToTheHub) {
    // On the Wave a tap takes one from its own boost and leaves the other alone, so 2 and 2 become
    // 2 and 1 after a turbo tap. With a ship perk the launch is free: the Submarine keeps its 4
    // super and the Nautilus its 3 turbo, and the Submarine launches with 0 held.
    const SpendCase cases[] = {
        {3, 0, "Wave", true, 2, 0},      {2, 2, "Wave", false, 2, 1},
        {2, 2, "Wave", true, 1, 2},      {0, 0, "Submarine", true, 0, 0},
        {4, 0, "Submarine", true, 4, 0}, {0, 3, "Nautilus", false, 0, 3},
    };
    for (const SpendCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.super) + " super, " + std::to_string(c.turbo) + " turbo, " +
                     c.ship + (c.tapSuper ? ", super" : ", turbo"));
        arriveWith(c.super, c.turbo, c.ship);
        auto chosen = c.tapSuper ? menu()->superIcon() : menu()->turboIcon();
        ASSERT_TRUE(chosen);
        const std::string type = c.tapSuper ? MainMenu::SUPER_BOOST : MainMenu::TURBO_BOOST;
        tapOn(*chosen);
        EXPECT_EQ(menu()->boostType(), type);
        EXPECT_EQ(Main::inventory->getSupplyCount("Super"), c.superAfter);
        EXPECT_EQ(Main::inventory->getSupplyCount("Turbo"), c.turboAfter);
        // With the click listeners gone from both icons, a second tap during the leap can neither
        // spend again nor switch the boost.
        for (const auto& icon : {menu()->superIcon(), menu()->turboIcon()}) {
            if (icon) {
                EXPECT_EQ(icon->currentLabel(), "Out") << "both icons go out";
                EXPECT_FALSE(icon->hasEventListener(platform::MouseEvent::CLICK));
            }
        }
        EXPECT_FALSE(menu()->startGameButton()->hasEventListener(platform::MouseEvent::CLICK));
        EXPECT_EQ(menu()->state(), MainMenu::STATE_IDLE) << "idle until the push";
        tapOn(*menu()->startGameButton());
        EXPECT_FALSE(menu()->diver()->isPlaying()) << "no plain launch on top of the boost";

        // The free diver stands where the boat diver's feet were, at the boat's size.
        const auto& boatClip = *menu()->diver();
        // The feet are the bottom centre of the boat clip, in the ship's coordinates: half the
        // width across and the full height down. They are measured before the push, because the
        // push hides this clip and sets the scene moving.
        const platform::Point feet = menu()->ship()->localToGlobal(
            {boatClip.x() + boatClip.width() / 2, boatClip.y() + boatClip.height()});
        push();
        auto free = menu()->freeDiver();
        ASSERT_TRUE(free);
        EXPECT_FALSE(menu()->diver()->visible());
        EXPECT_EQ(free->parent(), menu());
        EXPECT_EQ(menu()->getChildIndex(free.get()), menu()->numChildren() - 1)
            << "in front of the fader";
        const auto freeAt = free->localToGlobal({0, 0});
        EXPECT_NEAR(freeAt.x, feet.x, 1e-6);
        EXPECT_NEAR(freeAt.y, feet.y, 1e-6);
        // The boat diver is scaled by the ship and by the scroll holder around it. The free diver
        // hangs directly on the menu, outside both, so it needs the product of the two scales to
        // look the same size.
        EXPECT_DOUBLE_EQ(free->scaleX(),
                         menu()->ship()->scaleX() * menu()->scrollHolder()->scaleX());
        EXPECT_EQ(menu()->state(), MainMenu::STATE_JUMP_SCROLL);
        push();
        EXPECT_EQ(menu()->freeDiver(), free) << "a second push makes no second diver";

        // The scene drops with a falling speed.
        const double first =
            c.tapSuper ? MainMenu::JUMP_SCROLL_SPEED_SUPER : MainMenu::JUMP_SCROLL_SPEED_TURBO;
        double last = menu()->scrollHolder()->y();
        // The holder's y grows here, the opposite way from a plain launch. Each frame moves it by
        // 0.92 of the step before, so the three steps are 1, 0.92 and 0.8464 times the first
        // speed.
        for (double expected : {first, first * 0.92, first * 0.92 * 0.92}) {
            ticks(1);
            EXPECT_NEAR(menu()->scrollHolder()->y() - last, expected, 1e-9);
            last = menu()->scrollHolder()->y();
        }

        platform::TraceCapture traces;
        // Read before the event, because the event takes the diver off the menu and its global
        // point would then lack the menu's transform.
        const auto doneAt = free->localToGlobal({0, 0});
        // Sent twice on purpose: the single trace counted below shows that the second event no
        // longer starts a hand-over.
        free->dispatchEvent(game::Player::BOOST_JUMP_DONE);
        free->dispatchEvent(game::Player::BOOST_JUMP_DONE);
        ASSERT_EQ(traces.count("Boost sequence " + type), 1u);
        for (const std::string& line : traces.lines()) {
            if (line.rfind("Boost sequence ", 0) == 0) {
                // The hand-over line is the prefix, the boost type, then x and y. Cutting off the
                // first two leaves the numbers for the stream to read, and the tolerance of 0.5
                // accepts values rounded to whole pixels.
                std::istringstream rest(line.substr(("Boost sequence " + type).size()));
                double x = 0;
                double y = 0;
                rest >> x >> y;
                EXPECT_NEAR(x, doneAt.x, 0.5);
                EXPECT_NEAR(y, doneAt.y, 0.5);
            }
        }
        EXPECT_EQ(free->parent(), nullptr);
        EXPECT_FALSE(free->hasEventListener(game::Player::BOOST_JUMP_DONE));
        EXPECT_EQ(menu()->state(), MainMenu::STATE_JUMP_SCROLL) << "it scrolls on until unloaded";
        stop();
    }
}

TEST_F(Launch, TheBoatDiversOwnLeapPushesTheFreeDiverOffAndEndsTheJump) {
    // Nothing is sent by hand here: the diver's clip relays its push and the jump's end.
    arriveWith(1, 0);
    ASSERT_TRUE(menu()->superIcon());
    tapOn(*menu()->superIcon());
    // One counter serves both loops: the push must come within 120 frames, and the end of the jump
    // within 240 frames counted from the tap, not from the push.
    int frames = 0;
    while (!menu()->freeDiver() && frames < 120) {
        ticks(1);
        ++frames;
    }
    auto free = menu()->freeDiver();
    ASSERT_TRUE(free) << "no push within 120 frames";
    EXPECT_EQ(menu()->state(), MainMenu::STATE_JUMP_SCROLL);
    while (free->parent() != nullptr && frames < 240) {
        ticks(1);
        ++frames;
    }
    EXPECT_EQ(free->parent(), nullptr) << "the jump never ended";
    stop();
}

TEST_F(Launch, ABoostChosenWhileTheBoatPansInStartsAndIsSpentOnTheFrameItArrives) {
    showMenu(true, [&] { give(3, 0, "Wave"); });
    ASSERT_EQ(menu()->state(), MainMenu::STATE_PAN_LEFT_IN);
    // The icon is still hidden at this point, so the click is sent to it directly. The choice is
    // queued and the listener removed at once, which keeps a second click from queueing again.
    click(*menu()->superIcon());
    EXPECT_EQ(menu()->queuedBoostAnim(), MainMenu::SUPER_BOOST);
    EXPECT_FALSE(menu()->superIcon()->hasEventListener(platform::MouseEvent::CLICK));
    // In each frame before arrival the boost is queued but not yet chosen or paid for. The limit
    // on tick ends the loop if the boat does not arrive.
    while (menu()->state() != MainMenu::STATE_IDLE) {
        EXPECT_EQ(Main::inventory->getSupplyCount("Super"), 3) << "spent only when it starts";
        EXPECT_EQ(menu()->boostType(), MainMenu::NO_BOOST_CHOSEN);
        ticks(1);
        ASSERT_LT(tick, 400);
    }
    // No extra tick comes between the loop and these checks, so the queued boost must start, and
    // go from 3 to 2, in the very frame that turns the state idle.
    EXPECT_EQ(Main::inventory->getSupplyCount("Super"), 2);
    EXPECT_EQ(menu()->boostType(), MainMenu::SUPER_BOOST);
    EXPECT_FALSE(menu()->queuedBoostAnim());
}

TEST_F(Launch, ABoostTapWithTheMenuShownOnlyHidesItAndTheNextChoosesTheBoost) {
    showMenu(false, [&] { give(2, 0, "Wave"); });
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    ASSERT_TRUE(menu()->isMenuShowing());
    // With the menu open the first click counts as closing it, so the icon must keep its listener
    // and the store its 2 boosts. The second click follows without a tick between, while the hide
    // animation has only just begun, and already launches.
    click(*menu()->superIcon());
    EXPECT_FALSE(menu()->isMenuShowing());
    EXPECT_EQ(menu()->screenAsset->currentLabel(), "MenuHideAnim");
    EXPECT_TRUE(menu()->superIcon()->hasEventListener(platform::MouseEvent::CLICK));
    EXPECT_EQ(Main::inventory->getSupplyCount("Super"), 2);
    click(*menu()->superIcon());
    EXPECT_EQ(menu()->boostType(), MainMenu::SUPER_BOOST);
    EXPECT_EQ(Main::inventory->getSupplyCount("Super"), 1);
}

TEST_F(Launch, WithAnIconTheDiveTapWaitsForTheBoatWithoutOneItLaunchesAndTheScrollWaits) {
    showMenu(true, [&] { give(1, 0, "Wave"); });
    ASSERT_EQ(menu()->state(), MainMenu::STATE_PAN_LEFT_IN);
    // The boat is still panning in. The icon leaves the player a choice to make, so a plain dive
    // may not start yet.
    tap(100, 600);
    EXPECT_FALSE(menu()->diver()->isPlaying()) << "the boat has not arrived";
    stop();

    showMenu(true, [&] { give(0, 0, "Wave"); });
    ASSERT_FALSE(menu()->superIcon());
    ASSERT_FALSE(menu()->turboIcon());
    tap(100, 600);
    EXPECT_TRUE(menu()->diver()->isPlaying()) << "no icon: the tap launches at once";
    const double holderY = menu()->scrollHolder()->y();
    // Collected over the whole wait, because the scrolling flag may go up in any frame before
    // arrival. The flag alone must not move the holder or darken the fader while the boat is still
    // coming in.
    bool scrolledEarly = false;
    while (menu()->state() != MainMenu::STATE_IDLE) {
        scrolledEarly = scrolledEarly || menu()->isScrolling();
        EXPECT_EQ(menu()->scrollHolder()->y(), holderY) << "the scroll waits for the arrival";
        EXPECT_EQ(menu()->fader()->alpha(), 0);
        ticks(1);
        ASSERT_LT(tick, 400);
    }
    EXPECT_TRUE(scrolledEarly) << "the fall began before the boat arrived";
}

TEST_F(Launch, ConfettiNeedsBalloonsBurstsOnTheFirstIdleFrameThenEvery10To49AndNotInAJump) {
    arriveWith(0, 0, "Wave");
    // 200 frames is more than four times the longest gap between bursts, so a boat that could
    // throw confetti would have done so by now.
    ticks(200);
    EXPECT_EQ(menu()->confettiCount(), 0u) << "no balloons, no confetti";
    stop();

    showMenu(true, [&] { give(1, 0, "Party"); });
    while (menu()->state() != MainMenu::STATE_IDLE) {
        EXPECT_EQ(menu()->confettiCount(), 0u);
        ticks(1);
        ASSERT_LT(tick, 400);
    }
    EXPECT_EQ(menu()->confettiCount(), 1u) << "a burst on the first idle frame";
    int wait = menu()->nextConfettiBurst();
    int bursts = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // The countdown drops by one a frame, so a previous value of 20 followed by 19 means no
        // burst. After a previous value of 1 the new value is a fresh draw, say 27, and 1 differs
        // from 28, which marks the burst.
        if (frame == 0 || wait != menu()->nextConfettiBurst() + 1) {
            // Just burst: the next one is drawn from 10 to 49 frames away.
            ASSERT_TRUE(frame == 0 || wait == 1) << "a burst only when the count runs out";
            ASSERT_GE(menu()->nextConfettiBurst(), MainMenu::MIN_CONFETTI_INTERVAL);
            ASSERT_LT(menu()->nextConfettiBurst(), MainMenu::MAX_CONFETTI_INTERVAL);
            ++bursts;
        }
        wait = menu()->nextConfettiBurst();
        ticks(1);
    }
    // With gaps of 49 frames at most, eight new draws fit into 392 frames, so this floor holds
    // whatever numbers are drawn.
    EXPECT_GE(bursts, 8);

    tapOn(*menu()->superIcon());
    push();
    ASSERT_EQ(menu()->state(), MainMenu::STATE_JUMP_SCROLL);
    const int frozen = menu()->nextConfettiBurst();
    auto message = menu()->screenAsset->getChildByName("TapToDiveMessage");
    // Waiting longer than the prompt's full delay makes its absence mean something, and gives the
    // bursts already in the air time to finish.
    ticks(MainMenu::TAP_TO_DIVE_DELAY + 100);
    EXPECT_EQ(menu()->nextConfettiBurst(), frozen) << "no confetti during the jump";
    EXPECT_EQ(menu()->confettiCount(), 0u) << "the last bursts ran out";
    EXPECT_FALSE(message->visible()) << "no tap-to-dive prompt during the jump";
}

TEST_F(Launch, ALiftedCaptainShowsOverTheWaterAndRidesWithTheBoat) {
    arriveWith(0, 0, "Yacht");
    ASSERT_EQ(menu()->topLayerActors().size(), 1u);
    auto captain = menu()->topLayerActors()[0];
    EXPECT_EQ(captain->name(), "Captain");
    EXPECT_EQ(menu()->ship()->getChildByName("Captain"), nullptr) << "out of the boat";
    const auto& holder = *menu()->scrollHolder();
    // A higher index in the same holder is drawn later, so the captain appears in front of the
    // water instead of behind it.
    EXPECT_GT(holder.getChildIndex(captain.get()),
              holder.getChildIndex(menu()->waveEffect().get()));
    EXPECT_EQ(captain->scaleX(), menu()->ship()->scaleX());
    // The captain is no longer a child of the ship, so nothing moves him along by itself. His
    // offset from the boat is taken once and must then stay the same in each frame.
    const double dx = captain->x() - menu()->ship()->x();
    const double dy = captain->y() - menu()->ship()->y();
    bool bobbed = false;
    const double shipY = menu()->ship()->y();
    for (int i = 0; i < 60; ++i) {
        ticks(1);
        bobbed = bobbed || menu()->ship()->y() != shipY;
        EXPECT_NEAR(captain->x() - menu()->ship()->x(), dx, 1e-9);
        EXPECT_NEAR(captain->y() - menu()->ship()->y(), dy, 1e-9);
    }
    // Without this check a boat that stood still would pass the offset test for nothing.
    EXPECT_TRUE(bobbed);
    stop();

    arriveWith(0, 0, "Wave");
    EXPECT_TRUE(menu()->topLayerActors().empty()) << "a boat without the list lifts nothing";
    EXPECT_NE(menu()->ship()->getChildByName("Captain"), nullptr);
}

TEST_F(Launch, TheBadgesShowNewShipsOrSuitsAndNewCollections) {
    struct Case {
        bool newShip, newItem;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.newShip ? "new ship" : "") + (c.newItem ? "new item" : ""));
        showMenu(false, [&] {
            // The store outlasts each run, so marks left by the case before are cleared before
            // this case sets its own.
            Main::inventory->clearNewShipStatus();
            Main::inventory->clearNewSuitStatus();
            Main::inventory->clearNewItemStatus();
            if (c.newShip) {
                ASSERT_TRUE(Main::inventory->unlockShip("Yacht"));
            }
            if (c.newItem) {
                Main::inventory->addItemToCollection("Story_Red");
            }
        });
        auto shop = menu()->slider()->getChildByNameAs<platform::MovieClip>("ShopButton");
        auto museum = menu()->slider()->getChildByNameAs<platform::MovieClip>("MuseumButton");
        ASSERT_TRUE(shop);
        ASSERT_TRUE(museum);
        // Comparing with the flag tests both directions: a new ship must mark the shop and leave
        // the museum plain, and a new item the reverse.
        EXPECT_EQ(shop->currentLabel() == "UnlockedItems", c.newShip);
        EXPECT_EQ(museum->currentLabel() == "NewItems", c.newItem);
        stop();
    }
}

TEST_F(Launch, TurningToPageTwoAndBackArmsThePageOneButtonsAgain) {
    showMenu(false);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    auto slider = menu()->slider();
    tapOn(*slider->getChildByName("MoreButton"));
    EXPECT_EQ(slider->currentLabel(), "Page2In");
    // The page's buttons change while the slider's clip plays, so the children are looked up after
    // the turn has run, not right after the tap.
    ticks(30);
    EXPECT_EQ(slider->getChildByName("ShopButton"), nullptr) << "page 1 left";
    auto settings = slider->getChildByName("SettingsButton");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->hasEventListener(platform::MouseEvent::CLICK)) << "page 2 armed";
    tapOn(*slider->getChildByName("PreviousButton"));
    EXPECT_EQ(slider->currentLabel(), "Page1In");
    ticks(30);
    // Looked up afresh, because page 1's button was gone while page 2 showed. The tap below is
    // heard only if the button that came back was given its listener again.
    auto shop = slider->getChildByName("ShopButton");
    ASSERT_TRUE(shop);
    tapOn(*shop);
    EXPECT_EQ(heardCount("Button clicked Main menu shop"), 1u);
}

} // namespace

namespace {
TEST_F(Launch, DisposeLeavesNoListenerOnTheIconsOrTheDivers) {
    arriveWith(1, 1, "Wave");
    // These handles keep the screen and its parts alive past dispose, so their listeners can still
    // be asked about afterwards. One boost of each kind makes sure both icons exist.
    auto keep = hub->screen();
    auto super = menu()->superIcon();
    auto turbo = menu()->turboIcon();
    auto boatDiver = menu()->boatDiver();
    auto launchDiver = menu()->diverAnim();
    // Checked beforehand, so that the false answers after dispose show a removal and not a
    // listener that was missing from the start.
    ASSERT_TRUE(super->hasEventListener(platform::MouseEvent::CLICK));
    ASSERT_TRUE(boatDiver->hasEventListener(game::Player::BOOST_PUSH));
    keep->dispose();
    EXPECT_FALSE(super->hasEventListener(platform::MouseEvent::CLICK));
    EXPECT_FALSE(turbo->hasEventListener(platform::MouseEvent::CLICK));
    EXPECT_FALSE(boatDiver->hasEventListener(game::Player::BOOST_PUSH));
    for (const std::string& type :
         {MainMenu::START_SCROLL, MainMenu::START_FADE, MainMenu::DIVE_ANIM_COMPLETE}) {
        EXPECT_FALSE(launchDiver->hasEventListener(type)) << type;
    }
}
} // namespace
