// The common steps of the full menu screens.
#include "menu/MenuScreen.h"

#include "Main.h"
#include "menu/main/MenuBkManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/MouseEvent.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/framework/ScreenMetrics.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using vorn::framework::ScreenEvent;
using vorn::framework::ScreenMetrics;

// Gives a menu screen its slides, its spread rows and its buttons. The nesting flag kept here
// picks the side the screen enters from, while transitionOut() takes its own flag for the way it
// leaves. A click travels from armButton()'s handler through send() to whoever listens to the
// screen, until transitionOut() raises goingOut. The steps are independent calls, and those that
// need the clip or a child do nothing when it is absent.
MenuScreen::MenuScreen(const std::string& designName, bool isNesting)
    : ScalingScreen(designName), nesting(isNesting) {}

std::shared_ptr<DisplayObjectContainer> MenuScreen::buttonHolder() const {
    return screenAsset ? screenAsset->getChildByNameAs<DisplayObjectContainer>(BUTTON_HOLDER)
                       : nullptr;
}

void MenuScreen::spreadRows(const std::vector<std::string>& names) {
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    for (const std::string& name : names) {
        auto row = holder->getChildByName(name);
        // Rows are remembered by address, so neither a repeated name nor a second call moves one
        // again. At a spread of 1.2 a row at 200 goes to 240; a second pass would put it at 288.
        if (!row || std::find(spread.begin(), spread.end(), row.get()) != spread.end()) {
            continue;
        }
        spread.push_back(row.get());
        row->setY(row->y() * ScreenMetrics::vPosScaler);
    }
}

void MenuScreen::playIn() {
    if (screenAsset) {
        screenAsset->gotoAndPlay(nesting ? RIGHT_IN : LEFT_IN);
    }
}

void MenuScreen::trackBackdrop(const std::shared_ptr<DisplayObject>& group) {
    if (Main::gameModule == nullptr && Main::menuBackground && group) {
        Main::menuBackground->trackAsset(group);
    }
}

void MenuScreen::fadeMusic(const std::string& tune) {
    if (Main::audio != nullptr) {
        Main::audio->musicFadeTo(tune, MUSIC_FADE_THRESHOLD);
    }
}

void MenuScreen::armButton(const std::shared_ptr<DisplayObject>& button, const std::string& name,
                           const std::string& param) {
    if (!button) {
        return;
    }
    // A child placed again by the timeline is armed again, never twice.
    button->removeEventListener(MouseEvent::CLICK, buttonScope);
    button->addEventListener(
        MouseEvent::CLICK,
        [this, name, param](Event&) {
            // Tested at the click, not when arming, so buttons armed before or during the
            // out-animation are both silenced.
            if (!goingOut) {
                send(name, param);
            }
        },
        buttonScope);
}

void MenuScreen::send(const std::string& name, const std::string& param) {
    // Keeps the screen alive through the dispatch, as a listener may drop its last reference in
    // answer to the click.
    auto keep = sharedSelf();
    ScreenEvent event(ScreenEvent::BUTTON_CLICKED, name, param);
    dispatchEvent(event);
}

void MenuScreen::transitionOut(bool isNesting) {
    // Raised before playOut(), so an override of it already finds isGoingOut() true.
    goingOut = true;
    playOut(isNesting);
}

void MenuScreen::playOut(bool isNesting) {
    if (screenAsset) {
        screenAsset->gotoAndPlay(isNesting ? LEFT_OUT : RIGHT_OUT);
    }
}

void MenuScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // Handlers go first, so no click can reach a screen that is partly taken down; the snapshots
    // leave their parents before the base class disposes of the screen.
    buttonScope.reset();
    labels_.dispose();
    ScalingScreen::dispose();
}

} // namespace menu
