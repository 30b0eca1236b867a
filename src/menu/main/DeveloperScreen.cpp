// The splash: fitting, side bars, the sign-in requests, the tap that skips ahead.
#include "menu/main/DeveloperScreen.h"

#include "Main.h"
#include "menu/main/MenuBkManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/input/MouseEvent.h"
#include "vorn/framework/ScreenEvent.h"

namespace menu {

using vorn::framework::ScreenEvent;

DeveloperScreen::DeveloperScreen(bool isNesting) : Screen(DESIGN) {
    (void)isNesting;
    if (!screenAsset) {
        return;
    }
    const double unscaledWidth = screenAsset->width();
    const double unscaledHeight = screenAsset->height();
    const int designW = static_cast<int>(unscaledWidth);
    const int designH = static_cast<int>(unscaledHeight);
    const double s = unscaledHeight > 0 ? Main::screenHeight / unscaledHeight : 1.0;
    screenAsset->setScaleX(s);
    screenAsset->setScaleY(s);
    const double x = Main::screenWidth / 2.0 - (unscaledWidth * s) / 2.0;
    screenAsset->setX(x);

    if (x > 0) {
        // In the design's own units, beneath all of its content. The bars overlap the design
        // by a few units so that no screen pixel between bar and art stays uncovered.
        const double margin = x / s;
        const int barWidth = static_cast<int>(margin) + 3;
        auto black = std::make_shared<platform::BitmapData>(1, 1, false, 0xFF000000);
        left = platform::make<platform::Bitmap>(black);
        right = platform::make<platform::Bitmap>(black);
        for (const auto& bar : {left, right}) {
            bar->setScaleX(barWidth);
            bar->setScaleY(designH + 1);
            bar->setY(0);
        }
        left->setX(-margin);
        right->setX(designW - 1);
        screenAsset->addChildAt(right, 0);
        screenAsset->addChildAt(left, 0);
    }

    screenAsset->addEventListener(
        FADED_IN, [this](platform::Event&) { onFadedIn(); }, clipScope);
    screenAsset->addEventListener(
        FADING_OUT, [this](platform::Event&) { onFadingOut(); }, clipScope);
    screenAsset->addEventListener(
        platform::MouseEvent::CLICK, [this](platform::Event&) { onTap(); }, tapScope);
}

DeveloperScreen::~DeveloperScreen() = default;

void DeveloperScreen::onFadedIn() {
    ScreenEvent request(ScreenEvent::BUTTON_CLICKED, SIGN_IN_REQUEST);
    dispatchEvent(request);
}

void DeveloperScreen::onFadingOut() {
    if (Main::menuBackground) {
        Main::menuBackground->scrollSpeed(SCROLL_SPEED);
    }
    fadingOut = true;
}

void DeveloperScreen::onTap() {
    // Only the first tap counts.
    if (screenAsset) {
        screenAsset->removeEventListener(platform::MouseEvent::CLICK, tapScope);
    }
    tapScope.reset();
    auto keep = sharedSelf();
    if (!fadingOut && screenAsset) {
        screenAsset->gotoAndPlay(OUT_LABEL);
    }
    // Also once the fade-out has begun: the hub decides whether a sign-in is still due.
    ScreenEvent request(ScreenEvent::BUTTON_CLICKED, SIGN_IN_REQUEST);
    dispatchEvent(request);
}

void DeveloperScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    clipScope.reset();
    tapScope.reset();
    left.reset();
    right.reset();
    Screen::dispose();
}

} // namespace menu
