// The settings screen on the real hub and art: the switches, the cover around the orientation
// fix, the waiting message with its timeout, the reset and the sync confirmation, all by taps.
#include "main/HubWorld.h"

#include "menu/popups/AlertPopUp.h"
#include "menu/popups/GCSyncConfirmPopUp.h"
#include "menu/popups/ResetConfirmPopUp.h"
#include "menu/screens/SettingsScreen.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"

#include <gtest/gtest.h>

namespace {

using menu::SettingsScreen;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;

// The tests reach the screen through taps and read the result in three places: the switch on
// screen, the preference, and the value in the store. Where a test sets a preference directly, it
// must call confirmReset() afterwards so that the screen draws it.
struct Settings : hubtest::HubWorld {
    // Set before open(): the device's orientation report is swallowed before the screen hears.
    bool swallowOrientation = false;

    // Sounds and events are watched only from the end of the slide-in, so the lists hold just what
    // the test itself causes.
    void open(int w = 960, int h = 640) {
        start(w, h);
        // Registered before the screen exists, so at equal priority it hears the report first.
        // stopImmediatePropagation() then keeps it from the screen's own listener; added after
        // gotoScreen() it would come too late.
        stage->addEventListener(
            platform::Stage::ORIENTATION_CHANGE,
            [this](platform::Event& e) {
                if (swallowOrientation) {
                    e.stopImmediatePropagation();
                }
            },
            platform::ListenerOwner::strong());
        hub->gotoScreen(Main::SETTINGS_SCREEN, true);
        ticks(20); // slid in
        watchSounds();
        heard.clear();
    }
    // Only for use while the settings are the hub's current screen, since the result is
    // dereferenced.
    SettingsScreen& screen() const {
        auto* shown = dynamic_cast<SettingsScreen*>(hub->screen().get());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    // Without a child name the row itself is returned. A missing row, a row that is no container
    // and a missing child all give null, which tapOn() reports as a failure.
    std::shared_ptr<DisplayObject> part(const std::string& row, const std::string& child = "") {
        auto at = screen().buttonHolder()->getChildByName(row);
        auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at);
        return child.empty() ? at : container ? container->getChildByName(child) : nullptr;
    }
    // "on", "off", or what is wrong: exactly one of the two buttons shows.
    std::string switchShows(const std::string& row) {
        // The visible button names the present state. A tap on "OnButton" therefore turns the
        // option off, and one on "OffButton" turns it on.
        const bool on = part(row, "OnButton")->visible();
        const bool off = part(row, "OffButton")->visible();
        return on == off ? "both or neither" : on ? "on" : "off";
    }
    // The collector option is one clip with two labelled frames, "Doubler" and "Classic", not a
    // pair of buttons, so its state is read from the label.
    std::string collectorShows() {
        auto clip = std::dynamic_pointer_cast<MovieClip>(part("CollectorOption", "Switch"));
        return clip ? clip->currentLabel() : "(no switch)";
    }
    void tapOn(const std::shared_ptr<DisplayObject>& object) {
        ASSERT_TRUE(object);
        const auto b = object->getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
    // Taps a button on the open pop-up by name. The first wait lets it come to rest, so the bounds
    // taken are where the button really is; the second lets it close before the caller looks at
    // the hub.
    void tapPopUp(const std::string& button) {
        auto* popUp = dynamic_cast<menu::MenuPopUp*>(hub->popUp().get());
        ASSERT_NE(popUp, nullptr);
        ticks(15); // standing still
        tapOn(popUp->holder()->getChildByName(button));
        ticks(12); // played out
    }
    // Everything heard less the screens leaving, which is what the buttons have sent.
    std::size_t clicks() const { return heardCount("") - heardCount("Screen out"); }
    // Reads the store itself, not the preferences object, so a change held only in memory shows up
    // as a mismatch.
    std::string stored(const std::string& key) {
        return hub->settingsStore().getValue(key).value_or("(none)");
    }
};

} // namespace

// Flips each switch both ways and checks after every tap that the preference, the stored text and
// the picture agree, with the hub hearing nothing.
TEST_F(Settings, TheSwitchesWriteThePreferencesAtOnceWithNoSoundOrEvent) {
    open();
    auto& prefs = *Main::preferences;
    EXPECT_EQ(switchShows("AutoRotateOption"), prefs.isAutoOrient() ? "on" : "off");
    EXPECT_EQ(switchShows("CoinStacksOption"), prefs.isShipCoinsEnabled() ? "on" : "off");
    EXPECT_EQ(collectorShows(), prefs.isShowingLootExpert() ? "Doubler" : "Classic");

    struct Step {
        std::string row, button;
        // Called after each tap, so it gives the current value, whereas the expected one beside it
        // is fixed when the table is built.
        std::function<bool()> preference;
        std::string key;
        bool now;
    };
    // The two collector steps take their expectation from the value before any tap: starting from
    // false they expect true, then false again. The coin steps are fixed instead, on first and
    // then off.
    const Step steps[] = {
        {"CoinStacksOption", "OffButton", [&] { return prefs.isShipCoinsEnabled(); },
         utils::PreferencesManager::KEY_SHIP_LOAD_ENABLED, true},
        {"CoinStacksOption", "OnButton", [&] { return prefs.isShipCoinsEnabled(); },
         utils::PreferencesManager::KEY_SHIP_LOAD_ENABLED, false},
        {"CollectorOption", "Switch", [&] { return prefs.isShowingLootExpert(); },
         utils::PreferencesManager::KEY_SHOWING_LOOT_EXPERT, !prefs.isShowingLootExpert()},
        {"CollectorOption", "Switch", [&] { return prefs.isShowingLootExpert(); },
         utils::PreferencesManager::KEY_SHOWING_LOOT_EXPERT, prefs.isShowingLootExpert()},
    };
    // The first step taps "OffButton", which shows only while the option is off. The preference is
    // set behind the screen's back, so confirmReset() is called to make the switches read it
    // again.
    if (prefs.isShipCoinsEnabled()) {
        prefs.setShipCoinsEnabled(false);
        screen().confirmReset();
    }
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row + " " + s.button);
        tapOn(part(s.row, s.button));
        EXPECT_EQ(s.preference(), s.now);
        // The store keeps text, so the comparison is with "true" and "false".
        EXPECT_EQ(stored(s.key), s.now ? "true" : "false") << "written into the store at once";
        if (s.button == "Switch") {
            EXPECT_EQ(collectorShows(), s.now ? "Doubler" : "Classic");
        } else {
            EXPECT_EQ(switchShows(s.row), s.now ? "on" : "off");
        }
    }
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(clicks(), 0u) << "nothing reaches the hub";
    EXPECT_FALSE(screen().coverFader()->visible()) << "only auto-rotate off needs the cover";
}

// Turning auto-rotate off runs in stages: the cover closes, the orientation is fixed behind it,
// the device reports, and the cover opens. The test stops at each stage and checks the one before
// and after.
TEST_F(Settings, AutoRotateOffCoversTheScreenWhileTheOrientationIsFixed) {
    open();
    Main::preferences->setAutoOrient(true);
    stage->setAutoOrients(true);
    // A turned position, so that fixing the orientation where it stands can be told from falling
    // back to the default one.
    stage->setOrientation("rotatedLeft");
    screen().confirmReset();
    ticks(1);
    ASSERT_EQ(switchShows("AutoRotateOption"), "on");
    const auto fader = screen().coverFader();
    ASSERT_TRUE(fader);
    EXPECT_FALSE(fader->visible());
    const auto cover = fader->getBounds(stage.get());
    EXPECT_NEAR(cover.width, 960, 0.5);
    EXPECT_NEAR(cover.height, 640, 0.5);

    tapOn(part("AutoRotateOption", "OnButton"));
    EXPECT_FALSE(Main::preferences->isAutoOrient());
    EXPECT_EQ(switchShows("AutoRotateOption"), "off");
    EXPECT_TRUE(fader->visible());
    // 1 is closing, -1 opening, and 0 standing still, whether fully closed or fully open.
    EXPECT_EQ(screen().fadeDirection(), 1);
    // Closing: 20 steps of 0.05, the first taken on the tap's own frame.
    ticks(18);
    // The tap's frame and these 18 make 19 steps: 19 x 0.05 = 0.95, one short of closed.
    EXPECT_LT(fader->alpha(), 1.0);
    EXPECT_TRUE(stage->autoOrients()) << "nothing is fixed before the cover is closed";
    const bool coinsBefore = Main::preferences->isShipCoinsEnabled();
    // This tap does two jobs. It shows that the half-closed cover already catches touches, and the
    // frame it runs is the 20th step, which closes the cover.
    tapOn(part("CoinStacksOption", coinsBefore ? "OnButton" : "OffButton"));
    EXPECT_EQ(Main::preferences->isShipCoinsEnabled(), coinsBefore) << "the cover takes taps";
    // Closed on the 20th step: the orientation is fixed where it stands, the report follows.
    EXPECT_DOUBLE_EQ(fader->alpha(), 1.0);
    EXPECT_FALSE(stage->autoOrients());
    EXPECT_EQ(stage->aspectRatio(), "landscape");
    EXPECT_EQ(stage->orientation(), "rotatedLeft");
    ticks(1);
    EXPECT_EQ(screen().fadeDirection(), -1) << "the device has reported";
    // Opening: 20 steps, the first on the report's frame.
    ticks(18);
    // 19 opening steps are done, so 0.05 of the cover is left and it is still visible. The next
    // tick takes the last step and hides it.
    EXPECT_TRUE(fader->visible());
    ticks(1);
    EXPECT_FALSE(fader->visible());
    EXPECT_EQ(screen().fadeDirection(), 0);
    // The same tap that was swallowed before must now work: a cover left in place, even fully
    // transparent, would still take it.
    tapOn(part("CoinStacksOption", coinsBefore ? "OnButton" : "OffButton"));
    EXPECT_NE(Main::preferences->isShipCoinsEnabled(), coinsBefore) << "touchable again";

    // On acts at once, with no cover.
    tapOn(part("AutoRotateOption", "OffButton"));
    // Nothing has to be fixed when rotation is allowed again, so the preference and the stage
    // change on the tap's own frame.
    EXPECT_TRUE(Main::preferences->isAutoOrient());
    EXPECT_TRUE(stage->autoOrients());
    EXPECT_FALSE(fader->visible());
    EXPECT_EQ(switchShows("AutoRotateOption"), "on");
}

// Without the report the cover would stay closed and lock the player out, so the wait has a limit.
// The test checks the last frame before the limit and the one on it.
TEST_F(Settings, TheCoverOpensAfterSixtyFramesWhenTheDeviceNeverReports) {
    swallowOrientation = true;
    open();
    Main::preferences->setAutoOrient(true);
    screen().confirmReset();
    tapOn(part("AutoRotateOption", "OnButton"));
    // With the tap's own frame these are the 20 closing steps.
    ticks(19);
    const auto fader = screen().coverFader();
    ASSERT_DOUBLE_EQ(fader->alpha(), 1.0);
    // One frame short of the limit, so the cover must still be closed and standing still.
    ticks(SettingsScreen::ORIENTATION_REPORT_WAIT_FRAMES - 1);
    EXPECT_EQ(screen().fadeDirection(), 0) << "still waiting";
    EXPECT_DOUBLE_EQ(fader->alpha(), 1.0);
    ticks(1);
    EXPECT_EQ(screen().fadeDirection(), -1);
    // Enough for all 20 opening steps, with a frame to spare.
    ticks(21);
    EXPECT_FALSE(fader->visible());
    // A report that comes late, with the cover open, leaves it open.
    swallowOrientation = false;
    // Turning the stage sends the report that was held back before. Were it acted on now, the fade
    // would start over.
    stage->setOrientation("default");
    ticks(2);
    EXPECT_FALSE(fader->visible());
    EXPECT_EQ(screen().fadeDirection(), 0);
}

// The message and its blocker go up and come down as a pair. The number of children is compared at
// each end, so a second pair or a left-over blocker would be noticed.
TEST_F(Settings, TheWaitingMessageIsOneCoverAndComesDownAfterItsTimeout) {
    open();
    auto& settings = screen();
    const int childrenBefore = settings.numChildren();
    settings.hideGoogleMessage(); // nothing shown: nothing happens
    EXPECT_EQ(settings.numChildren(), childrenBefore);
    settings.showGoogleMessage();
    // The second call must not stack another pair, as one hide would then leave a blocker lying
    // over the screen.
    settings.showGoogleMessage();
    EXPECT_EQ(settings.numChildren(), childrenBefore + 2) << "one blocker and one message";
    ASSERT_TRUE(settings.messageBlocker());
    ASSERT_TRUE(settings.messageClip());
    const auto cover = settings.messageBlocker()->getBounds(stage.get());
    EXPECT_NEAR(cover.width, 960, 0.5);
    EXPECT_NEAR(cover.height, 640, 0.5);
    EXPECT_DOUBLE_EQ(settings.messageBlocker()->alpha(), 1.0);
    const auto box = settings.messageClip()->getBounds(stage.get());
    // The middle of a 960 x 640 stage is 480, 320.
    EXPECT_NEAR(box.left() + box.width / 2, 480, 1);
    EXPECT_NEAR(box.top() + box.height / 2, 320, 1);
    // The message must be the topmost child, or the blocker would cover it.
    EXPECT_EQ(settings.getChildIndex(settings.messageClip().get()), settings.numChildren() - 1);

    // A game service that never answers: the message comes down after 30 s, not before.
    const int timeout = static_cast<int>(SettingsScreen::WAITING_MESSAGE_TIMEOUT_MS * 30 / 1000);
    // The milliseconds are turned into frames at 30 a second: 30 s makes 900. One frame less must
    // leave the message up, and two more carry it past the limit.
    ticks(timeout - 1);
    EXPECT_TRUE(settings.isShowingGoogleMessage());
    ticks(2);
    EXPECT_FALSE(settings.isShowingGoogleMessage());
    EXPECT_EQ(settings.numChildren(), childrenBefore);
}

// The message goes up together with the question, so Cancel has to take down both. The switch
// tapped at the end proves that no blocker is left.
TEST_F(Settings, TheSyncAsksFirstAndItsCancelLeavesTheScreenTouchable) {
    open();
    tapOn(part("SyncButton"));
    EXPECT_TRUE(screen().isShowingGoogleMessage());
    EXPECT_EQ(heardCount("Button clicked Settings SyncGC"), 1u);
    ASSERT_NE(dynamic_cast<menu::GCSyncConfirmPopUp*>(hub->popUp().get()), nullptr);
    // One sound, from the pop-up; the button adds none of its own.
    EXPECT_EQ(sounds, (std::vector<std::string>{"menu pop up on"}));
    tapPopUp("CancelButton");
    EXPECT_FALSE(hub->popUp());
    EXPECT_FALSE(screen().isShowingGoogleMessage());
    const bool coins = Main::preferences->isShipCoinsEnabled();
    tapOn(part("CoinStacksOption", coins ? "OnButton" : "OffButton"));
    EXPECT_NE(Main::preferences->isShipCoinsEnabled(), coins);
}

TEST_F(Settings, ResetOkKeepsCoinsAndMuteAndTheScreenShowsEverySwitchOff) {
    struct Case {
        std::string button;
        bool resets;
    };
    // A new profile's kit costs its starting coins the three first upgrades; a reset pays for
    // the same kit out of the coins it keeps.
    open();
    // Measured on a fresh profile instead of written out, so the test holds when the kit's prices
    // change. The hub is stopped afterwards because each case below opens its own.
    const std::int32_t kitCost =
        utils::InventoryManager::INITIAL_COINS - Main::inventory->coinTotal();
    stop();
    for (const Case& c : {Case{"CancelButton", false}, Case{"OkButton", true}}) {
        SCOPED_TRACE(c.button);
        open();
        auto& prefs = *Main::preferences;
        // All three options are turned on first, so that a reset has something to turn off and
        // Cancel something to leave alone. Mute is set as well, since both outcomes must keep it.
        prefs.setAutoOrient(true);
        prefs.setShipCoinsEnabled(true);
        prefs.setShowingLootExpert(true);
        prefs.setSoundMute(true);
        stage->setAutoOrients(true);
        screen().confirmReset();
        // Brings the balance to exactly 1234, a figure that is easy to tell from a new profile's
        // coins.
        Main::inventory->addCoins(1234 - Main::inventory->coinTotal(), false);

        tapOn(part("ResetButton"));
        EXPECT_EQ(heardCount("Button clicked Settings reset"), 1u);
        EXPECT_FALSE(screen().isShowingGoogleMessage()) << "a reset waits on nobody";
        ASSERT_NE(dynamic_cast<menu::ResetConfirmPopUp*>(hub->popUp().get()), nullptr);
        tapPopUp(c.button);
        EXPECT_FALSE(hub->popUp());
        // Cancel leaves 1234. A reset keeps the coins but buys the starting kit again, which
        // leaves 1234 less its cost.
        EXPECT_EQ(Main::inventory->coinTotal(), c.resets ? 1234 - kitCost : 1234);
        EXPECT_TRUE(prefs.soundMute());
        const std::string shown = c.resets ? "off" : "on";
        EXPECT_EQ(prefs.isAutoOrient(), !c.resets);
        EXPECT_EQ(prefs.isShipCoinsEnabled(), !c.resets);
        EXPECT_EQ(prefs.isShowingLootExpert(), !c.resets);
        EXPECT_EQ(switchShows("AutoRotateOption"), shown) << "all three switches refreshed";
        EXPECT_EQ(switchShows("CoinStacksOption"), shown);
        EXPECT_EQ(collectorShows(), c.resets ? "Classic" : "Doubler");
        // The preference alone is not enough: the stage has its own flag, and the two must agree
        // after the reset as they did before it.
        EXPECT_EQ(stage->autoOrients(), !c.resets) << "the stage follows the preference";
        if (c.resets) {
            // Both options keep working at once.
            tapOn(part("CoinStacksOption", "OffButton"));
            // The reset left the option off, so "OffButton" is the one showing and the tap turns
            // the option on.
            EXPECT_TRUE(prefs.isShipCoinsEnabled());
            EXPECT_EQ(switchShows("CoinStacksOption"), "on");
            tapOn(part("CollectorOption", "Switch"));
            EXPECT_EQ(collectorShows(), "Doubler");
        }
        stop();
    }
}

// The cloud buttons need an answer from the game service and so put the waiting message up.
// Privacy and Back need none. Each case gets a new hub, since Back leaves the screen.
TEST_F(Settings, TheButtonsReportTheirNamesAndTheCloudOnesPutTheMessageUp) {
    struct Case {
        std::string row, child, name;
        bool waits;
    };
    const Case cases[] = {
        {"CloudSyncOption", "SaveButton", "Settings cloud save", true},
        {"CloudSyncOption", "RestoreButton", "Settings cloud restore", true},
        {"PrivacyButton", "", "Settings screen privacy", false},
        {"BackButton", "", "Settings screen back", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // Already signed in, the cloud buttons go straight to the picker and do not stop at a
        // sign-in.
        service->setSignedIn(true);
        // Answers the privacy link within the test, so nothing outside it is opened.
        platform::device().setOpenLinkHook([](const std::string&) { return true; });
        // The last two cases have no child name, so part() gives the row itself as the button.
        tapOn(part(c.row, c.child));
        EXPECT_EQ(heardCount("Button clicked " + c.name), 1u);
        if (c.waits) {
            EXPECT_TRUE(screen().isShowingGoogleMessage());
            EXPECT_TRUE(service->pickerOpen());
        }
        stop();
    }
}

TEST_F(Settings, AFailedSignInReplacesTheMessageWithItsAlert) {
    open();
    // Signed out, a cloud save has to sign in first, and the scripted answer to that is a failure.
    service->setSignedIn(false);
    service->script(platform::FakeGameService::Request::SignIn,
                    {platform::GameServiceEvent::SIGN_IN_FAILED, {}, "no", "", 10});
    tapOn(part("CloudSyncOption", "SaveButton"));
    // The answer is still under way after these two ticks and has come after the ten that follow,
    // so the message is seen both up and gone.
    ticks(2);
    EXPECT_TRUE(screen().isShowingGoogleMessage()) << "up during the sign-in";
    ticks(10);
    EXPECT_FALSE(screen().isShowingGoogleMessage());
    // The alert must take the message's place: if the blocker stayed, it would lie over a screen
    // that is waiting for nothing.
    auto* alert = dynamic_cast<menu::AlertPopUp*>(hub->popUp().get());
    ASSERT_NE(alert, nullptr);
    auto message = std::dynamic_pointer_cast<DisplayObjectContainer>(
        alert->holder()->getChildByName("Message"));
    EXPECT_EQ(message->getChildByNameAs<platform::TextField>("Value")->text(),
              "Google Play Services failed to sign you in");
}

TEST_F(Settings, TheBackKeyTakesTheWaitingMessageWithTheScreen) {
    open();
    tapOn(part("CloudSyncOption", "RestoreButton"));
    // Holding the screen keeps the reference below valid after the hub has moved on, so the checks
    // at the end can still ask it.
    auto held = hub->screen();
    auto& settings = dynamic_cast<SettingsScreen&>(*held);
    ASSERT_TRUE(settings.isShowingGoogleMessage());
    platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
    stage->dispatchEvent(key);
    // Long enough for the screen to slide out and be disposed of, which must also end the waiting
    // message.
    ticks(30);
    EXPECT_TRUE(settings.isDisposed());
    EXPECT_FALSE(settings.isShowingGoogleMessage());
}
