// Menu backdrop: pictures scaled once and cut into shared slices, then only moved.
#include "menu/main/MenuBkManager.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/events/Event.h"
#include "platform/geom/Matrix.h"
#include "vorn/utils/BitmapSlicer.h"

#include <algorithm>
#include <cmath>

namespace menu {

using platform::Event;
using vorn::utils::BitmapSlicer;

// A scroll position decides where two sideways-repeating layers sit, and each offset is wrapped by
// its picture's width so the repeats look endless. create() waits for the stage, then build()
// makes both layers and starts them at rest. From then on a single frame listener feeds scrollX()
// from one of two drivers, a tracked clip or a steady speed, and starting one replaces the other.
// Before build() the scroll setters only store their value, which build() resets to 0.
const std::string MenuBkManager::STATE_IDLE = "State idle";
const std::string MenuBkManager::STATE_TRACKING = "State tracking";
const std::string MenuBkManager::STATE_SCROLLING = "State scrolling";
const std::string MenuBkManager::SKY_ART = "BkSky";
const std::string MenuBkManager::HORIZON_ART = "BkHorizon";

namespace {
// v reduced into (-period, 0].
double wrapIntoPeriod(double v, int period) {
    // A period of 0 means the layer has no picture, and fmod by 0 would give NaN.
    if (period <= 0) {
        return v;
    }
    double r = std::fmod(v, period);
    // fmod keeps the sign of v: with period 100, 250 gives 50 and becomes -50, while -250 gives
    // -50 and stays.
    if (r > 0) {
        r -= period;
    }
    // Rounding can land a tiny positive remainder exactly on -period, which shows the same picture
    // position as 0.
    if (r <= -period) {
        r += period;
    }
    return r;
}
} // namespace

std::shared_ptr<MenuBkManager> MenuBkManager::create() {
    auto backdrop = platform::make<MenuBkManager>();
    backdrop->addEventListener(
        Event::ADDED_TO_STAGE,
        [weak = std::weak_ptr<MenuBkManager>(backdrop)](Event&) {
            if (auto self = weak.lock()) {
                self->waitScope.reset();
                self->build();
            }
        },
        backdrop->waitScope);
    return backdrop;
}

MenuBkManager::MenuBkManager() : state_(STATE_IDLE) {
    setMouseEnabled(false);
    setMouseChildren(false);
}

std::shared_ptr<platform::Sprite> MenuBkManager::buildLayer(const std::string& art, int& width) {
    auto layer = platform::make<platform::Sprite>();
    layer->setMouseEnabled(false);
    layer->setMouseChildren(false);
    // Callers get a layer even when there is no picture; a width of 0 then tells wrapIntoPeriod()
    // to leave offsets alone.
    width = 0;
    auto picture = platform::assets().bitmapData(art);
    if (!picture) {
        return layer;
    }
    const double scale = 3 * scaleFactor;
    width = static_cast<int>(std::floor(picture->width() * scale));
    const int height = static_cast<int>(std::floor(picture->height() * scale));
    if (width <= 0 || height <= 0) {
        width = std::max(width, 0);
        return layer;
    }
    // Each slice drawn from the picture: no copy of the whole layer at the screen's scale.
    auto first = platform::make<BitmapSlicer>();
    first->sliceDrawn(picture, scale, width, height);
    layer->addChild(first);
    // The extra copy covers the gap a shifted layer opens on the right: a 1000 pixel screen and a
    // 300 pixel picture give 4 + 1 copies, 1500 pixels, so 1200 remain at a shift of -300.
    const int copies = static_cast<int>(std::ceil(double(Main::screenWidth) / width)) + 1;
    for (int i = 1; i < copies; ++i) {
        auto copy = first->duplicate();
        copy->setX(i * width);
        layer->addChild(copy);
    }
    return layer;
}

void MenuBkManager::build() {
    if (isDisposed() || built) {
        return;
    }
    built = true;
    horizPos_ = static_cast<int>(std::floor(HORIZON_POS / 640.0 * Main::screenHeight));
    scrollX_ = 0;
    scrollY_ = 0;
    // Must be set before buildLayer(), which sizes the pictures by it.
    scaleFactor = Main::menuScaler;
    // Sky first, then horizon, as the pictures are drawn; the horizon layer goes below.
    sky = buildLayer(SKY_ART, skyWidth_);
    horizon = buildLayer(HORIZON_ART, horizWidth_);
    horizon->setY(horizPos_);
    addChild(horizon);
    addChild(sky);
    sky->setY(horizon->y() + 1 - sky->height());
    trackingAsset.reset();
    preTrackPos = scrollX_;
    preAssetPos = 0;
    scrollSpeed_ = 0;
    state_ = STATE_IDLE;
}

void MenuBkManager::scrollX(double value) {
    if (isDisposed()) {
        return;
    }
    scrollX_ = value;
    if (!built) {
        return;
    }
    sky->setX(wrapIntoPeriod(-(value * SCROLL_RATIO), skyWidth_));
    horizon->setX(wrapIntoPeriod(-value, horizWidth_));
}

void MenuBkManager::scrollY(double value) {
    if (isDisposed()) {
        return;
    }
    scrollY_ = value;
    if (!built) {
        return;
    }
    horizon->setY(horizPos_ - value);
    sky->setY(horizon->y() + 1 - sky->height());
    // A sky top below 0 would leave a bare strip above it, so the sky stops at 0 and the horizon
    // no lower than the sky's bottom edge: with a 400 pixel sky, a horizon at 425 goes back to
    // 400.
    if (sky->y() > 0) {
        sky->setY(0);
        if (horizon->y() > sky->height()) {
            horizon->setY(sky->height());
        }
    }
}

void MenuBkManager::takeTick() {
    // One listener serves both drivers, so switching between them does not run onFrame() twice in
    // a frame.
    if (ticking) {
        return;
    }
    ticking = true;
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, tickScope);
}

void MenuBkManager::dropTick() {
    ticking = false;
    tickScope.reset();
}

void MenuBkManager::onFrame() {
    if (state_ == STATE_TRACKING) {
        if (auto asset = trackingAsset.lock()) {
            // Measured from where tracking began, not added up per frame: a clip sliding from 800
            // to 0 takes a scroll of 0 to 200. Once the clip is gone, the scroll holds.
            scrollX(preTrackPos - (asset->x() - preAssetPos) * SCROLL_RATIO);
        }
    } else if (state_ == STATE_SCROLLING) {
        scrollX(scrollX_ + scrollSpeed_);
    }
}

void MenuBkManager::trackAsset(const std::shared_ptr<platform::DisplayObject>& asset) {
    if (isDisposed() || !asset) {
        return;
    }
    takeTick();
    trackingAsset = asset;
    preTrackPos = scrollX_;
    preAssetPos = asset->x();
    state_ = STATE_TRACKING;
}

void MenuBkManager::stopTracking() {
    if (isDisposed() || state_ != STATE_TRACKING) {
        return;
    }
    trackingAsset.reset();
    state_ = STATE_IDLE;
    dropTick();
}

void MenuBkManager::scrollSpeed(double speed) {
    if (isDisposed()) {
        return;
    }
    takeTick();
    scrollSpeed_ = speed * Main::menuScaler;
    trackingAsset.reset();
    state_ = STATE_SCROLLING;
}

void MenuBkManager::stopScrolling() {
    // Leaves tracking untouched, so a screen that calls this while closing does not end a slide
    // the backdrop is following.
    if (isDisposed() || state_ != STATE_SCROLLING) {
        return;
    }
    scrollSpeed_ = 0;
    state_ = STATE_IDLE;
    dropTick();
}

void MenuBkManager::idle() {
    stopScrolling();
    stopTracking();
}

void MenuBkManager::dispose() {
    if (isDisposed()) {
        return;
    }
    waitScope.reset();
    dropTick();
    trackingAsset.reset();
    for (auto* layer : {&sky, &horizon}) {
        if (!*layer) {
            continue;
        }
        while ((*layer)->numChildren() > 0) {
            auto set = (*layer)->removeChildAt(0);
            if (auto slicer = std::dynamic_pointer_cast<BitmapSlicer>(set)) {
                slicer->dispose();
            }
        }
        removeChild(layer->get());
        layer->reset();
    }
    Sprite::dispose();
}

} // namespace menu
