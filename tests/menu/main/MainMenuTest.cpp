// The main menu on the real hub: its metrics, the boat's way in and arrival (also on very tall
// screens), the hidden and shown menu, the plain launch to the hub's dive request, the
// tap-to-dive prompt, the loot expert letting taps through, and what dispose leaves behind.
#include "menu/main/MenuWorld.h"

#include "menu/main/MenuBkManager.h"
#include "menu/main/WaveEffect.h"
#include "utils/PreferencesManager.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using menu::MainMenu;

namespace {
using Menu = menutest::MenuWorld;
} // namespace

// The scale is the height over 640 and x is the width less 960 times that scale, which puts the
// menu's right edge on the screen's. For 800x600 that is 0.9375 and 800 - 900 = -100, so the left
// part is cut off; for 2400x1080 it is 1.6875 and 2400 - 1620 = 780, leaving a gap on the left
// that the covers must still fill.
TEST_F(Menu, ScalesByHeightMeetsTheRightEdgeAndCoversTheScreen) {
    struct Case {
        int w, h;
        double s, x;
    };
    for (const Case c : {Case{960, 640, 1, 0}, Case{800, 480, 0.75, 80},
                         Case{800, 600, 0.9375, -100}, Case{2400, 1080, 1.6875, 780}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        showMenu(true, c.w, c.h);
        EXPECT_DOUBLE_EQ(menu()->scaleX(), c.s);
        EXPECT_NEAR(menu()->x(), c.x, 1e-9);
        for (const auto& cover :
             {std::static_pointer_cast<platform::DisplayObject>(menu()->startGameButton()),
              std::static_pointer_cast<platform::DisplayObject>(menu()->fader())}) {
            // Bounds are taken in stage coordinates, so the menu's own offset and scale are
            // included. The right and bottom edges may reach past the screen but not fall short of
            // it.
            const auto b = cover->getBounds(stage.get());
            EXPECT_NEAR(b.left(), 0, 0.5);
            EXPECT_NEAR(b.top(), 0, 0.5);
            EXPECT_GE(b.right(), c.w - 0.5);
            EXPECT_GE(b.bottom(), c.h - 0.5);
        }
        EXPECT_DOUBLE_EQ(menu()->fader()->alpha(), 0);
        stop();
    }
}

TEST_F(Menu, TheNestingBoatPansInArrivesWithinAPixelAndMovesTheBackdropAQuarterAsFar) {
    showMenu(true);
    // By now the boat has made its first step but the backdrop has not followed it yet, so the
    // distance below is counted from startX and not from the boat's present place.
    const double bkStart = Main::menuBackground->scrollX();
    // From beyond the right edge; the first frame's step is the largest.
    const double startX = Main::screenWidth;
    EXPECT_EQ(menu()->ship()->x(), startX - MainMenu::MAX_SHIP_SPEED);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    const double x = menu()->ship()->x();
    EXPECT_LE(std::abs(x - menu()->shipX()), MainMenu::SHIP_STOP_THRESHOLD);
    EXPECT_NE(x, menu()->shipX()) << "it stops on the first frame within a pixel, not on its place";
    // The backdrop trails the boat by one frame; this tick lets it take up the boat's last step
    // before the two are compared.
    ticks(1);
    EXPECT_NEAR(Main::menuBackground->scrollX(),
                bkStart + (startX - menu()->ship()->x()) * MainMenu::PARALLAX_FACTOR, 1e-9);
    EXPECT_EQ(menu()->waveEffect()->x(), menu()->ship()->x()) << "the water follows the boat";
}

TEST_F(Menu, OnAVeryTallScreenTheEasingBoatStillArrivesOnItsPlace) {
    // Here the smallest step is over 3 pixels, more than the arrival distance.
    showMenu(true, 6144, 4096);
    // A boat that steps more than 3 pixels at a time can jump clean over a one-pixel window, so
    // arrival has to work without landing in it by luck. Both ways in are tried, with the menu
    // hidden and with it shown.
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE, 600), 0) << "the boat never arrived";
    EXPECT_LE(std::abs(menu()->ship()->x() - menu()->shipX()), MainMenu::SHIP_STOP_THRESHOLD);
    stop();
    showMenu(false, 6144, 4096);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE, 600), 0) << "the boat never arrived beside the menu";
}

TEST_F(Menu, ComingBackTheFirstTapHidesTheMenuTheNextDives) {
    showMenu(false);
    EXPECT_TRUE(menu()->isMenuShowing());
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    tap(100, 600);
    EXPECT_FALSE(menu()->isMenuShowing());
    EXPECT_FALSE(menu()->diver()->isPlaying()) << "the hiding tap does not dive";
    tap(100, 600);
    EXPECT_TRUE(menu()->diver()->isPlaying());
    // Diver and collector must play the same animation, the one picked by animId, or the two
    // figures would act out different dives.
    EXPECT_EQ(menu()->diver()->currentLabel(), MainMenu::DIVE_ANIMS[menu()->animId()]);
    EXPECT_EQ(menu()->collector()->currentLabel(), MainMenu::DIVE_ANIMS[menu()->animId()]);
}

// Coming back from another screen the boat follows the slider in from the left, and the horizon a
// quarter of the boat's motion behind it: no frame's horizon step is larger than the slider's
// largest step carries it. A boat that started anywhere but where the slider puts it would leap
// on the first frame, and the horizon with it on the second.
TEST_F(Menu, ComingBackTheHorizonMovesOnlyWithTheSlider) {
    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{2400, 1080}, std::pair{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The game is started without the menu, so the first horizon value is from before the menu
        // exists and a leap in its first frames shows up in the list.
        start(w, h);
        ASSERT_TRUE(Main::menuBackground);
        std::vector<double> horizon{Main::menuBackground->scrollX()};
        hub->gotoScreen(Main::MAIN_MENU, false);
        ASSERT_NE(menu(), nullptr);
        const double s = menu()->scaleX();
        double slider = menu()->slider()->x();
        double largestSlide = 0;
        for (int frame = 0; frame < 60 && menu()->state() != MainMenu::STATE_IDLE; ++frame) {
            ticks(1);
            // The slider's x is in menu units; times the menu's scale it becomes screen pixels,
            // the unit of the horizon's scroll.
            largestSlide = std::max(largestSlide, std::abs(menu()->slider()->x() - slider) * s);
            slider = menu()->slider()->x();
            horizon.push_back(Main::menuBackground->scrollX());
        }
        ASSERT_EQ(menu()->state(), MainMenu::STATE_IDLE);
        // The slider's largest step is reduced first to the boat's share and then to the
        // horizon's, with one pixel of slack. The largest step is used for every frame because the
        // horizon lags behind the slider, so frames cannot be paired one to one.
        const double bound =
            largestSlide * MainMenu::SHIP_TRANSITION_PARALLAX * MainMenu::PARALLAX_FACTOR + 1;
        for (std::size_t i = 1; i < horizon.size(); ++i) {
            EXPECT_LE(std::abs(horizon[i] - horizon[i - 1]), bound) << "frame " << i;
        }
        stop();
    }
}

TEST_F(Menu, HidingTheMenuDuringItsWayInStillEndsTheWayIn) {
    showMenu(false);
    ticks(5);
    ASSERT_EQ(menu()->state(), MainMenu::STATE_PAN_RIGHT_IN);
    // If the way in ended only when the slider's animation finished, this tap would leave the
    // state panning for good.
    tap(100, 600); // cuts the slider's in-animation short
    EXPECT_FALSE(menu()->isMenuShowing());
    EXPECT_GE(runUntil(MainMenu::STATE_IDLE), 0);
}

TEST_F(Menu, APlainLaunchSplashesScrollsFadesAndAsksForTheDiveOnce) {
    showMenu(true);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    tap(100, 600);
    ASSERT_TRUE(menu()->diver()->isPlaying());
    const double holderY = menu()->scrollHolder()->y();
    double holderDrop = 0;
    int frames = 0;
    bool splashed = false;
    // Ends when the request is heard or after 400 frames. The drop and the splash are gathered
    // along the way, because the menu may be gone once the request has been made.
    while (heardCount("Button clicked " + MainMenu::START_GAME) == 0 && frames < 400) {
        ticks(1);
        ++frames;
        // A tick can unload the menu, so it is checked for null before the reads below; holderDrop
        // then keeps its value from the last frame the menu was there.
        if (menu() == nullptr) {
            break; // the hub's dive start unloads the menu
        }
        splashed = splashed || menu()->waveEffect()->splashTriggered();
        holderDrop = holderY - menu()->scrollHolder()->y();
        if (menu()->isFading()) {
            EXPECT_TRUE(menu()->isScrolling()) << "the fade comes after the scroll";
        }
    }
    ASSERT_LT(frames, 400) << "no dive request";
    EXPECT_EQ(heardCount("Button clicked " + MainMenu::START_GAME), 1u);
    EXPECT_TRUE(splashed);
    EXPECT_GT(holderDrop, 100) << "the scene scrolled up after the diver";
}

TEST_F(Menu, TheScrollAcceleratesToItsCapAndTheFaderIsOpaqueAfterTwentyFrames) {
    showMenu(true);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    tap(100, 600);
    while (!menu()->isScrolling()) {
        ticks(1);
    }
    std::vector<double> moves;
    double last = menu()->scrollHolder()->y();
    for (int i = 0; i < 4; ++i) {
        ticks(1);
        moves.push_back(last - menu()->scrollHolder()->y());
        last = menu()->scrollHolder()->y();
    }
    // A frame moves the scene by the speed gained so far, and the speed grows by 0.25 a frame, so
    // the first scrolling frame does not move it at all.
    EXPECT_EQ(moves, (std::vector<double>{0, 0.25, 0.5, 0.75}));
    while (!menu()->isFading()) {
        ticks(1);
    }
    ticks(20);
    // The small margin lets through a sum of alpha steps that rounding leaves just under 1.
    EXPECT_GE(menu()->fader()->alpha(), 1 - 1e-9);
    EXPECT_LE(menu()->scrollVelocity(), MainMenu::MAX_SCROLL_SPEED);
}

TEST_F(Menu, TheTapToDivePromptShowsAfter150IdleFramesAndTheTabRestartsIt) {
    showMenu(true);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    auto message = menu()->screenAsset->getChildByName("TapToDiveMessage");
    // Stopping one frame short and then adding one pins the exact frame on which the prompt
    // appears.
    ticks(MainMenu::TAP_TO_DIVE_DELAY - 1);
    EXPECT_FALSE(message->visible());
    ticks(1);
    EXPECT_TRUE(message->visible());
    auto tab = menu()->slider()->getChildByName("ShowHideMenuButton");
    const auto at = centreOf(*tab);
    // Opening the menu takes the prompt away and sets the countdown back to its full length, so
    // the wait starts over instead of going on from where it was.
    tap(at.x, at.y);
    EXPECT_FALSE(message->visible());
    EXPECT_TRUE(menu()->isMenuShowing());
    EXPECT_EQ(menu()->tapToDiveTimer(), MainMenu::TAP_TO_DIVE_DELAY);
}

TEST_F(Menu, TheLootExpertTakesThePlaceOfTheCollectorAndLetsTapsThroughToTheDive) {
    showMenu(true);
    // The preference outlives the run, but this menu already has its collector. It takes a second
    // run to build the menu with the loot expert in that place.
    Main::preferences->setShowingLootExpert(true);
    stop();
    showMenu(true);
    ASSERT_EQ(menu()->collector()->symbolName(), "ShipLootExpert");
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    const auto at = centreOf(*menu()->collector());
    // The tap lands in the middle of the figure, so the dive starts only if the figure does not
    // keep the tap for itself.
    tap(at.x, at.y);
    EXPECT_TRUE(menu()->diver()->isPlaying()) << "a tap on the loot expert dives";
}

TEST_F(Menu, DisposeLeavesNoListenerOnTheParts) {
    showMenu(true);
    // Holding the screen and its parts keeps them alive, so they can still be asked for listeners
    // once dispose has run.
    auto keep = hub->screen();
    auto collector = menu()->collector();
    auto diver = menu()->diver();
    auto slider = menu()->slider();
    auto button = menu()->startGameButton();
    keep->dispose();
    EXPECT_FALSE(collector->hasEventListener("bop"));
    EXPECT_FALSE(diver->hasEventListener(MainMenu::DIVER_LAUNCHED));
    EXPECT_FALSE(slider->hasEventListener(platform::Event::ADDED));
    EXPECT_FALSE(button->hasEventListener("click"));
}

TEST_F(Menu, AGullExplodesOnceAndTheSoundToggleShowsTheNewSetting) {
    showMenu(true);
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    auto gull = menu()->ship()->getChildByNameAs<platform::MovieClip>("Gull1");
    ASSERT_TRUE(gull);
    // The middle of its body, below the wing.
    const auto b = gull->getBounds(stage.get());
    tap(b.left() + 15, b.bottom() - 7);
    EXPECT_EQ(gull->currentLabel(), "Explode");
    EXPECT_FALSE(gull->hasEventListener("click")) << "each gull explodes once";
    EXPECT_FALSE(menu()->diver()->isPlaying()) << "the gull took the tap";

    // Set before the menu is built again, so the new slider has to pick its sound button from the
    // stored setting and not from a tap.
    Main::preferences->setSoundMute(true);
    stop();
    showMenu(false);
    auto on = menu()->slider()->getChildByName("SoundFXButtonOn");
    auto off = menu()->slider()->getChildByName("SoundFXButtonOff");
    EXPECT_TRUE(off->visible());
    EXPECT_FALSE(on->visible());
    ASSERT_GE(runUntil(MainMenu::STATE_IDLE), 0);
    const auto button = centreOf(*off);
    // With the sound muted the Off button is the one on view. Tapping it turns the sound back on,
    // so the two buttons trade places, and the click must be reported just once.
    tap(button.x, button.y);
    EXPECT_EQ(heardCount("Button clicked Main menu sound fx"), 1u);
    EXPECT_TRUE(on->visible());
    EXPECT_FALSE(off->visible());
}
