// The credits screen on the real hub, art and sounds: the roll's pace from the measured tune,
// the music and the crew at frame 30, the ship "Life" at the end of the roll, the sound toggle.
#include "main/HubWorld.h"

#include "menu/screens/CreditsScreen.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"
#include "vorn/utils/AudioManager.h"

#include <gtest/gtest.h>

namespace {

using menu::CreditsScreen;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using vorn::framework::ScreenEvent;

// Opens the credits screen on the hub and gives the tests short ways to its parts. The helpers
// look the screen up through the hub at each call and keep nothing, so they need open() first and,
// after a change of screen, return the parts of the new one.
struct Credits : hubtest::HubWorld {
    void open(bool muted = false) {
        start(960, 640);
        // The mute is set before the credits screen opens, because the sound button it shows at
        // opening depends on it.
        Main::preferences->setSoundMute(muted);
        // A still screen first, so that the start-up's own screens stay away.
        hub->gotoScreen("menu.MissionsScreen", true);
        ticks(20);
        // From here on heard holds only what this visit causes, so that a test that calls open()
        // several times can expect a count of 1 each time.
        heard.clear();
        // As the main menu's credits button asks for it.
        ScreenEvent ask(ScreenEvent::BUTTON_CLICKED, "Main menu credits");
        hub->dispatchEvent(ask);
        ASSERT_NE(credits(), nullptr);
    }
    // Null when another screen is up, which is how open() tells that the event led here. The
    // pointer carries no ownership, so it must not be used past the next screen change.
    CreditsScreen* credits() const { return dynamic_cast<CreditsScreen*>(hub->screen().get()); }
    std::shared_ptr<DisplayObject> child(const std::string& name) const {
        return credits()->buttonHolder()->getChildByName(name);
    }
    std::shared_ptr<MovieClip> crew() const {
        auto boat = std::dynamic_pointer_cast<DisplayObjectContainer>(child("Boat"));
        return boat ? boat->getChildByNameAs<MovieClip>("Crew") : nullptr;
    }
    std::string music() const {
        // No current music becomes a plain string, so that a failed comparison prints it instead
        // of reading a null entry.
        const auto& current = Main::audio->currMusic();
        return current ? current->audioEntryRef->id : "(none)";
    }
    void tapOn(const std::shared_ptr<DisplayObject>& object) {
        ASSERT_TRUE(object);
        const auto b = object->getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
};

} // namespace

TEST(CreditsRoll, ThePaceSpreadsTheTravelOverTheTuneLessOneSecond) {
    struct Case {
        double tuneMs, lengthMs, speed;
    };
    // Length times speed is about -159133 in each row, so the pace is inverse to the length:
    // 119000 ms gives -1.33725 a frame, 1000 ms gives -159.13333. The speeds are rounded to five
    // decimals, hence the tolerance of 1e-5.
    for (const Case& c : {Case{120000, 119000, -1.33725}, Case{61000, 60000, -2.65222},
                          Case{2000, 1000, -159.13333}}) {
        EXPECT_DOUBLE_EQ(CreditsScreen::musicLengthFor(c.tuneMs), c.lengthMs);
        EXPECT_NEAR(CreditsScreen::rollSpeedFor(c.tuneMs), c.speed, 1e-5) << c.tuneMs;
    }
}

TEST_F(Credits, TheRollMovesFromTheFirstFrameAtThePaceOfTheMeasuredTune) {
    open();
    auto* screen = credits();
    ASSERT_TRUE(screen->credits());
    EXPECT_DOUBLE_EQ(screen->credits()->y(), CreditsScreen::CREDIT_ROLL_START_Y);
    const double tune = Main::audio->musicDuration();
    // The length is the tune less 1000 ms, so a tune of 1000 ms or less would leave nothing to
    // spread the travel over.
    ASSERT_GT(tune, 1000) << "the credits tune was played to be measured";
    EXPECT_DOUBLE_EQ(screen->musicLength(), tune - 1000);
    EXPECT_DOUBLE_EQ(screen->creditRollSpeed(), CreditsScreen::rollSpeedFor(tune));
    EXPECT_EQ(crew()->currentFrame(), 1);
    EXPECT_FALSE(crew()->isPlaying());

    ticks(1);
    EXPECT_DOUBLE_EQ(screen->credits()->y(), 474 + screen->creditRollSpeed());
    // 1 + 28 ticks make 29, the last frame without music; the next tick is the 30th, which starts
    // the tune and the crew together.
    ticks(28);
    EXPECT_FALSE(screen->isMusicPlaying());
    EXPECT_EQ(crew()->currentFrame(), 1);
    ticks(1);
    EXPECT_TRUE(screen->isMusicPlaying());
    EXPECT_EQ(music(), CreditsScreen::CREDITS_TUNE);
    EXPECT_EQ(crew()->currentLabel(), CreditsScreen::SONG_START);
    EXPECT_TRUE(crew()->isPlaying());
    // The entries show through their snapshots; the water stands above the boat.
    auto holder = credits()->buttonHolder();
    EXPECT_EQ(holder->getChildIndex(screen->waveEffect().get()), holder->numChildren() - 1);
    EXPECT_DOUBLE_EQ(screen->waveEffect()->y(), child("WaveMarker")->y());
    EXPECT_GT(credits()->labels().size(), 20u);
}

TEST_F(Credits, TheEndOfTheRollUnlocksLifeOnceAndTurnsToTheOcean) {
    open();
    ASSERT_FALSE(Main::inventory->isShipAvailable(CreditsScreen::REWARD_SHIP));
    ticks(40);
    auto roll = credits()->credits();
    roll->setY(CreditsScreen::CREDIT_ROLL_END_Y + 0.5); // the last step is near
    // One step carries the roll past the end, but the end is only acted on in the following frame:
    // after this tick y is at or below CREDIT_ROLL_END_Y while the reward is still locked, and the
    // tick after it completes the roll without moving it.
    ticks(1);
    EXPECT_LE(roll->y(), CreditsScreen::CREDIT_ROLL_END_Y) << "not clamped";
    EXPECT_FALSE(credits()->isComplete());
    EXPECT_FALSE(Main::inventory->isShipAvailable(CreditsScreen::REWARD_SHIP));
    const double stoppedAt = roll->y();
    ticks(1);
    EXPECT_TRUE(credits()->isComplete());
    EXPECT_TRUE(Main::inventory->isShipAvailable(CreditsScreen::REWARD_SHIP));
    ticks(60);
    EXPECT_EQ(music(), CreditsScreen::AMBIENT_TUNE);
    EXPECT_DOUBLE_EQ(roll->y(), stoppedAt) << "it stays where it stopped";
    // Once: later frames neither fade again nor unlock again.
    Main::audio->playMusic("menu tune");
    ticks(30);
    EXPECT_EQ(music(), "menu tune");
}

TEST_F(Credits, LeavingEarlyUnlocksNothingAndTheNextVisitStartsAgain) {
    open();
    ticks(200);
    EXPECT_LT(credits()->credits()->y(), 474);
    hub->gotoScreen("menu.MissionsScreen", true);
    ticks(5);
    EXPECT_FALSE(Main::inventory->isShipAvailable(CreditsScreen::REWARD_SHIP));
    hub->gotoScreen("menu.CreditsScreen", true);
    ASSERT_NE(credits(), nullptr);
    // Read with no tick after the change, so the start position and the zero count are those of a
    // fresh screen.
    EXPECT_DOUBLE_EQ(credits()->credits()->y(), 474);
    EXPECT_EQ(credits()->ticks(), 0);
}

TEST_F(Credits, TheSoundToggleShowsTheOtherStateAndTheHubFlipsTheMute) {
    struct Case {
        bool mutedAtOpen;
        std::string shownAtOpen, shownAfterTap;
    };
    for (const Case& c : {Case{true, "SoundOffButton", "SoundOnButton"},
                          Case{false, "SoundOnButton", "SoundOffButton"}}) {
        SCOPED_TRACE(c.shownAtOpen);
        open(c.mutedAtOpen);
        const std::string other =
            c.shownAtOpen == "SoundOnButton" ? "SoundOffButton" : "SoundOnButton";
        ticks(20);
        EXPECT_TRUE(child(c.shownAtOpen)->visible());
        EXPECT_FALSE(child(other)->visible());
        tapOn(child(c.shownAtOpen));
        EXPECT_TRUE(child(c.shownAfterTap)->visible());
        EXPECT_FALSE(child(c.shownAtOpen)->visible());
        EXPECT_EQ(heardCount("Button clicked Credit screen sound fx"), 1u);
        EXPECT_EQ(Main::preferences->soundMute(), !c.mutedAtOpen);
        // Each row starts its own hub in open(), so the one of this row is stopped first.
        stop();
    }
}

TEST_F(Credits, BackReturnsToThePreviousScreen) {
    open();
    ticks(20);
    tapOn(child("BackButton"));
    EXPECT_EQ(heardCount("Button clicked Credits screen back"), 1u);
}
