// The common steps of the menu pop-ups.
#include "menu/MenuPopUp.h"

#include "Main.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/MouseEvent.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/framework/ScreenMetrics.h"
#include "vorn/utils/AudioManager.h"

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using vorn::framework::ScreenEvent;
using vorn::framework::ScreenMetrics;

// Builds a pop-up over its blocker and carries it from a button click to its "Screen out" report.
// A click reaches close(), which stores the exit mode and sends the clip to "out"; nothing is
// reported at that moment. The report goes out when the clip sends its out event, which
// relayOutFrom() has tied to sendOut(). The exit mode is read only then, so the last one stored
// before the event is the one reported.
MenuPopUp::MenuPopUp(const std::string& designName, std::string outName, double blockerAlpha,
                     const std::string& outEvent)
    : ScalingScreen(designName), outName_(std::move(outName)) {
    setY(ScreenMetrics::menuOffsetY);

    // The screen's corners in the pop-up's own space: the blocker covers the margins around the
    // design area too, at any scale.
    const double s = ScreenMetrics::menuScaler > 0 ? ScreenMetrics::menuScaler : 1.0;
    // Undoes the pop-up's own offset and scale, so setY() has to come first. With x 100, scale 2
    // and a screen 1000 wide, left is -50 and right 450: 500 units that cover 1000 pixels.
    const double left = -x() / s;
    const double top = -y() / s;
    const double right = (Main::screenWidth - x()) / s;
    const double bottom = (Main::screenHeight - y()) / s;
    blocker_ = platform::make<platform::Sprite>();
    blocker_->graphics().beginFill(0x000000, blockerAlpha);
    blocker_->graphics().drawRect(left, top, right - left, bottom - top);
    blocker_->graphics().endFill();
    // Index 0 puts the blocker beneath the children already added, so it never covers the design.
    addChildAt(blocker_, 0);

    if (screenAsset) {
        relayOutFrom(*screenAsset, outEvent);
    }
}

std::shared_ptr<DisplayObjectContainer> MenuPopUp::holder() const {
    return screenAsset ? screenAsset->getChildByNameAs<DisplayObjectContainer>(HOLDER) : nullptr;
}

void MenuPopUp::armCloseButton(const std::shared_ptr<DisplayObject>& button,
                               const std::string& mode) {
    if (!button) {
        return;
    }
    button->addEventListener(
        MouseEvent::CLICK, [this, mode](Event&) { close(mode); }, buttonScope);
}

void MenuPopUp::close(const std::string& mode) {
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_OFF);
    }
    if (!mode.empty()) {
        exitMode_ = mode;
    }
    if (screenAsset) {
        screenAsset->gotoAndPlay(OUT);
    }
}

void MenuPopUp::relayOutFrom(platform::EventDispatcher& source, const std::string& outEvent) {
    // Held in a scope of its own: resetting buttonScope silences the buttons and leaves this relay
    // working.
    source.addEventListener(
        outEvent, [this](Event&) { sendOut(); }, outScope);
}

void MenuPopUp::sendOut() {
    // A listener may let go of the last reference to the pop-up while the event is still being
    // sent; this one keeps it alive until the call returns.
    auto keep = sharedSelf();
    ScreenEvent event(ScreenEvent::SCREEN_OUT, outName_, exitMode_);
    dispatchEvent(event);
}

void MenuPopUp::dispose() {
    if (isDisposed()) {
        return;
    }
    buttonScope.reset();
    outScope.reset();
    labels_.dispose();
    ScalingScreen::dispose();
}

} // namespace menu
