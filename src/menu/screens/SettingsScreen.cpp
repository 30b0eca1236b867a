// The settings screen: the switches write the preferences at once; the cover hides the screen
// while the orientation is fixed; the waiting message stands over everything while the game
// service works.
#include "menu/screens/SettingsScreen.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/input/MouseEvent.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "utils/PreferencesManager.h"
#include "vorn/framework/ScreenMetrics.h"

#include <algorithm>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using platform::Sprite;
using vorn::framework::ScreenMetrics;

namespace {
// Shows the stored preferences as switches, writes changes back, and runs two overlays from one
// frame listener. Turning auto-rotate off starts the cover: onFrame fades it in, fixOrientation
// sets the stage behind it, and an orientation report or a frame limit lets it fade out again. The
// waiting message goes up before a cloud or sync request is sent and comes down through
// hideGoogleMessage or a timeout. fadeDir, coverClosed and coverWait together hold the cover's
// state, so they must change in step. The cover and the orientation listener exist only once the
// screen has reached the stage.
const std::string AUTO_ROTATE = "AutoRotateOption";
const std::string COIN_STACKS = "CoinStacksOption";
const std::string COLLECTOR = "CollectorOption";
const std::string CLOUD_SYNC = "CloudSyncOption";
const std::string ON_BUTTON = "OnButton";
const std::string OFF_BUTTON = "OffButton";
} // namespace

// Without a button holder the constructor stops here, so no listener is added: no switch answers,
// no cover is made and no timeout runs.
SettingsScreen::SettingsScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    spreadRows({AUTO_ROTATE, COIN_STACKS, COLLECTOR, "ResetButton", "SyncButton"});
    playIn();
    trackBackdrop(holder);
    for (const std::string& name : {AUTO_ROTATE, COIN_STACKS, COLLECTOR, CLOUD_SYNC}) {
        if (auto row = option(name)) {
            labels().show(row->getChildByName("Title"));
            labels().show(row->getChildByName("Description"));
        }
    }
    fadeMusic();

    // With no preferences the switches all show their off side and the collector shows CLASSIC;
    // onSwitch and onCollector then ignore taps.
    const auto* prefs = Main::preferences;
    showSwitch(AUTO_ROTATE, prefs != nullptr && prefs->isAutoOrient());
    showSwitch(COIN_STACKS, prefs != nullptr && prefs->isShipCoinsEnabled());
    showCollector(prefs != nullptr && prefs->isShowingLootExpert());

    // The button on show names the present state, so tapping it asks for the opposite: OnButton is
    // visible while the option is on, and a tap on it turns the option off.
    armSwitch(AUTO_ROTATE, ON_BUTTON, false);
    armSwitch(AUTO_ROTATE, OFF_BUTTON, true);
    armSwitch(COIN_STACKS, ON_BUTTON, false);
    armSwitch(COIN_STACKS, OFF_BUTTON, true);
    // The collector has one clip with two frames instead of a pair of buttons, so a single
    // listener flips it.
    if (auto toggle = optionPart(COLLECTOR, "Switch")) {
        toggle->addEventListener(
            MouseEvent::CLICK, [this](Event&) { onCollector(); }, buttonScope);
    }
    armButton(holder->getChildByName("ResetButton"), SETTINGS_RESET);
    armWaitingButton(holder->getChildByName("SyncButton"), SETTINGS_SYNC);
    armWaitingButton(optionPart(CLOUD_SYNC, "SaveButton"), SETTINGS_CLOUD_SAVE);
    armWaitingButton(optionPart(CLOUD_SYNC, "RestoreButton"), SETTINGS_CLOUD_RESTORE);
    armButton(holder->getChildByName("BackButton"), SETTINGS_BACK);
    armButton(holder->getChildByName("PrivacyButton"), SETTINGS_PRIVACY);

    // This one listener moves the cover and also times out the waiting message; dropping
    // frameScope stops both.
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);
    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); }, stageScope);
}

std::shared_ptr<DisplayObjectContainer> SettingsScreen::option(const std::string& name) const {
    auto holder = buttonHolder();
    return holder ? holder->getChildByNameAs<DisplayObjectContainer>(name) : nullptr;
}

// Null when the holder, the row or the part is absent, which lets callers skip a piece the design
// does not have.
std::shared_ptr<DisplayObject> SettingsScreen::optionPart(const std::string& optionName,
                                                          const std::string& part) const {
    auto row = option(optionName);
    return row ? row->getChildByName(part) : nullptr;
}

// The two buttons are set to opposite visibility, so just one can be seen and tapped at a time.
void SettingsScreen::showSwitch(const std::string& optionName, bool on) {
    if (auto onButton = optionPart(optionName, ON_BUTTON)) {
        onButton->setVisible(on);
    }
    if (auto offButton = optionPart(optionName, OFF_BUTTON)) {
        offButton->setVisible(!on);
    }
}

void SettingsScreen::showCollector(bool doubler) {
    auto row = option(COLLECTOR);
    if (auto toggle = row ? row->getChildByNameAs<MovieClip>("Switch") : nullptr) {
        toggle->gotoAndStop(doubler ? DOUBLER : CLASSIC);
    }
}

void SettingsScreen::armSwitch(const std::string& optionName, const std::string& part,
                               bool turnsOn) {
    if (auto button = optionPart(optionName, part)) {
        // The listener keeps its own copy of optionName, since it runs long after the caller's
        // reference has gone.
        button->addEventListener(
            MouseEvent::CLICK,
            [this, optionName, turnsOn](Event&) { onSwitch(optionName, turnsOn); }, buttonScope);
    }
}

void SettingsScreen::armWaitingButton(const std::shared_ptr<DisplayObject>& button,
                                      const std::string& name) {
    if (!button) {
        return;
    }
    button->addEventListener(
        MouseEvent::CLICK,
        [this, name](Event&) {
            if (isGoingOut()) {
                return;
            }
            // The message goes up before the request is sent: if the answer comes back during
            // send, hideGoogleMessage must find something to remove, or the message would stay
            // until the timeout.
            showGoogleMessage();
            send(name);
        },
        buttonScope);
}

void SettingsScreen::onSwitch(const std::string& optionName, bool turnsOn) {
    if (isGoingOut() || Main::preferences == nullptr) {
        return;
    }
    showSwitch(optionName, turnsOn);
    // Any name other than COIN_STACKS is taken as auto-rotate below, so a third two-button switch
    // needs its own branch here.
    if (optionName == COIN_STACKS) {
        Main::preferences->setShipCoinsEnabled(turnsOn);
        return;
    }
    Main::preferences->setAutoOrient(turnsOn);
    if (turnsOn) {
        // Turning rotation on frees the stage at once with no cover; only turning it off goes
        // through the fade.
        if (auto* s = stage()) {
            s->setAutoOrients(true);
        }
    } else if (fader) {
        // The fade starts from the alpha the cover has now. From 0 it closes in 20 frames at 0.05
        // a frame; caught at 0.4 while opening, it needs about 12.
        fader->setVisible(true);
        fadeDir = 1;
    }
}

void SettingsScreen::onCollector() {
    if (isGoingOut() || Main::preferences == nullptr) {
        return;
    }
    // The new value is the reverse of the stored preference, not of the frame on show, so the clip
    // falls back in line with the preference after each tap.
    const bool doubler = !Main::preferences->isShowingLootExpert();
    Main::preferences->setShowingLootExpert(doubler);
    showCollector(doubler);
}

void SettingsScreen::onAddedToStage() {
    // The setup is needed once, so the listener removes itself on the first arrival.
    removeEventListener(Event::ADDED_TO_STAGE, stageScope);
    if (!fader) {
        fader = platform::make<Sprite>();
        // The fill is opaque and the sprite's own alpha does the fading, so the rectangle is drawn
        // only once.
        coverScreen(*fader, FADER_COLOUR, 1);
        fader->setAlpha(0);
        fader->setVisible(false);
        addChild(fader);
    }
    // The stage can be reached only from here on, not in the constructor; listenedStage keeps a
    // second listener from being added.
    if (auto* s = stage(); s != nullptr && listenedStage == nullptr) {
        listenedStage = s;
        s->addEventListener(
            platform::Stage::ORIENTATION_CHANGE, [this](Event&) { onOrientationChange(); },
            orientationScope);
    }
}

void SettingsScreen::onOrientationChange() {
    // A report while the cover is hidden or still closing leaves it be.
    if (!coverClosed) {
        return;
    }
    platform::trace("Orientation done");
    // The fade out is only requested here; onFrame carries it out from the next frame it handles.
    coverClosed = false;
    fadeDir = -1;
}

void SettingsScreen::onFrame() {
    // One branch at most acts in a frame: closing comes first, then the wait behind the closed
    // cover, then opening.
    if (fader && fadeDir == 1) {
        fader->setAlpha(std::min(1.0, fader->alpha() + FADE_RATE));
        // Repeated steps of 0.05 can miss 1 by a rounding error, so the test allows a tiny gap and
        // the alpha is then set exactly.
        if (fader->alpha() >= 1.0 - 1e-9) {
            fader->setAlpha(1);
            // Cleared before fixOrientation, because a report arriving inside that call sets
            // fadeDir to -1, and clearing it afterwards would leave the cover shut.
            fadeDir = 0;
            fixOrientation();
        }
    } else if (fader && coverClosed && ++coverWait >= ORIENTATION_REPORT_WAIT_FRAMES) {
        // The orientation did not change, or the device never said: open all the same.
        platform::trace("No orientation report; the cover opens");
        coverClosed = false;
        fadeDir = -1;
    } else if (fader && fadeDir == -1) {
        fader->setAlpha(std::max(0.0, fader->alpha() - FADE_RATE));
        if (fader->alpha() <= 1e-9) {
            fader->setAlpha(0);
            fadeDir = 0;
            // A cover at alpha 0 is also hidden, so that it cannot take taps meant for the
            // switches beneath.
            fader->setVisible(false);
        }
    }
    // The time runs from the latest showGoogleMessage call, so a repeated request starts the 30000
    // ms afresh.
    if (isShowingGoogleMessage() &&
        platform::clock().millis() - messageShownAt >= WAITING_MESSAGE_TIMEOUT_MS) {
        platform::trace("The game service did not answer; the waiting message comes down");
        hideGoogleMessage();
    }
}

void SettingsScreen::fixOrientation() {
    // Set before the stage is touched, so that a report sent during the calls below is accepted by
    // onOrientationChange. With no stage it still lets the frame count open the cover.
    coverClosed = true;
    coverWait = 0;
    auto* s = stage();
    if (s == nullptr) {
        return;
    }
    // Read first, since the two calls that follow may turn the stage; the orientation the player
    // had is then put back.
    const std::string current = s->orientation();
    // The preference is read again here because it may have changed while the cover was closing.
    s->setAutoOrients(Main::preferences != nullptr && Main::preferences->isAutoOrient());
    s->setAspectRatio(LANDSCAPE);
    s->setOrientation(current);
}

// Undoes the screen's offset and scale so that the rectangle fills the display. With a scale of 2,
// x at 100 and a display 2048 wide, it starts at -50 and is 1024 wide. A scaler of zero or less
// counts as 1, which avoids dividing by zero.
void SettingsScreen::coverScreen(Sprite& sprite, std::uint32_t colour, double alpha) const {
    const double scale = ScreenMetrics::menuScaler > 0 ? ScreenMetrics::menuScaler : 1.0;
    const double left = -x() / scale;
    const double top = -y() / scale;
    sprite.graphics().beginFill(colour, alpha);
    sprite.graphics().drawRect(left, top, Main::screenWidth / scale, Main::screenHeight / scale);
    sprite.graphics().endFill();
}

void SettingsScreen::showGoogleMessage() {
    messageShownAt = platform::clock().millis();
    // The blocker is added before the clip, so the clip stands above it.
    if (!blocker) {
        blocker = platform::make<Sprite>();
        coverScreen(*blocker, 0x000000, MESSAGE_ALPHA);
        addChild(blocker);
    }
    if (!googleMessage) {
        googleMessage = platform::assets().createAs<MovieClip>(WAITING_DESIGN);
        // The blocker stays up even without the art; isShowingGoogleMessage still reports true, so
        // the timeout can take it down.
        if (!googleMessage) {
            platform::trace("Waiting message art missing:", WAITING_DESIGN);
            return;
        }
        const double scale = ScreenMetrics::menuScaler > 0 ? ScreenMetrics::menuScaler : 1.0;
        // The display's middle in the screen's own units: with width 2048, x at 100 and scale 2 it
        // is 462, and a clip 300 wide is placed at 312.
        const double centreX = (Main::screenWidth / 2.0 - x()) / scale;
        const double centreY = (Main::screenHeight / 2.0 - y()) / scale;
        googleMessage->setX(centreX - googleMessage->width() / 2);
        googleMessage->setY(centreY - googleMessage->height() / 2);
        addChild(googleMessage);
    }
}

// Each part is checked by itself, so calling this with nothing shown, or with the blocker alone,
// does no harm. Clearing the pointers lets the next request build both again.
void SettingsScreen::hideGoogleMessage() {
    if (blocker) {
        if (auto* parent = blocker->parent()) {
            parent->removeChild(blocker);
        }
        blocker.reset();
    }
    if (googleMessage) {
        if (auto* parent = googleMessage->parent()) {
            parent->removeChild(googleMessage);
        }
        googleMessage->stop();
        googleMessage.reset();
    }
}

// Only shows what is stored: it does not go through onSwitch, so nothing is written and the cover
// does not close.
void SettingsScreen::confirmReset() {
    const auto* prefs = Main::preferences;
    const bool autoOrient = prefs != nullptr && prefs->isAutoOrient();
    showSwitch(AUTO_ROTATE, autoOrient);
    showSwitch(COIN_STACKS, prefs != nullptr && prefs->isShipCoinsEnabled());
    showCollector(prefs != nullptr && prefs->isShowingLootExpert());
    if (auto* s = stage()) {
        s->setAutoOrients(autoOrient);
    }
}

void SettingsScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // The scopes go first, so no frame or orientation report reaches the screen while it is being
    // taken down.
    frameScope.reset();
    stageScope.reset();
    orientationScope.reset();
    listenedStage = nullptr;
    hideGoogleMessage();
    MenuScreen::dispose();
}

} // namespace menu
