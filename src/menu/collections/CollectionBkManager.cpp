// Collection backdrop: the crate pictures are scaled once; a scroll only redraws two rectangles
// with a repeating picture fill.
#include "menu/collections/CollectionBkManager.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/events/Event.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "vorn/utils/BitmapSlicer.h"

#include <cmath>

namespace menu {

using platform::Event;
using vorn::utils::BitmapSlicer;

// Draws a backdrop of one stretched picture and two crate strips, and moves it in one of two ways.
// Tracking shifts the whole sprite along with a clip, while scrolling leaves the sprite in place
// and slides the picture fill inside the strips. Both run from a single EXIT_FRAME listener, and
// state_ decides which of them a frame performs. build() runs once, when the backdrop reaches the
// stage; the strips stay blank until a scrollX() call after that.
const std::string CollectionBkManager::STATE_IDLE = "State idle";
const std::string CollectionBkManager::STATE_TRACKING = "State tracking";
const std::string CollectionBkManager::STATE_SCROLLING = "State scrolling";
const std::string CollectionBkManager::BK_ART = "Collection_BG_Wide";
const std::string CollectionBkManager::FAR_CRATES_ART = "Collection_CratesFar";
const std::string CollectionBkManager::MID_CRATES_ART = "Collection_CratesMid";

std::shared_ptr<CollectionBkManager> CollectionBkManager::create() {
    auto backdrop = platform::make<CollectionBkManager>();
    backdrop->addEventListener(
        Event::ADDED_TO_STAGE,
        [weak = std::weak_ptr<CollectionBkManager>(backdrop)](Event&) {
            if (auto self = weak.lock()) {
                // The wait is over after the first arrival; the locked pointer keeps the backdrop
                // alive while its listener is dropped.
                self->waitScope.reset();
                self->build();
            }
        },
        backdrop->waitScope);
    return backdrop;
}

CollectionBkManager::CollectionBkManager() : state_(STATE_IDLE) {
    setMouseEnabled(false);
    setMouseChildren(false);
}

std::shared_ptr<platform::BitmapData>
CollectionBkManager::scaledPicture(const std::string& art) const {
    auto picture = platform::assets().bitmapData(art);
    if (!picture) {
        return nullptr;
    }
    // Rounded down to whole pixels: 333 at scale 0.75 is 249.75 and becomes 249. A picture that
    // shrinks to nothing gives none, and its strip then stays empty.
    const int w = static_cast<int>(std::floor(picture->width() * scaleFactor));
    const int h = static_cast<int>(std::floor(picture->height() * scaleFactor));
    if (w <= 0 || h <= 0) {
        return nullptr;
    }
    auto scaled = std::make_shared<platform::BitmapData>(w, h, true, 0);
    platform::Matrix m;
    m.scale(scaleFactor, scaleFactor);
    scaled->draw(picture, &m, nullptr, false);
    return scaled;
}

void CollectionBkManager::build() {
    if (isDisposed() || built) {
        return;
    }
    built = true;
    scrollX_ = 0;

    // The warehouse is stretched to the screen once, here, and its slices then stand at scale
    // 1: a stretched slice set would be filtered again on every frame.
    bk = platform::make<BitmapSlicer>();
    double bkScaleY = 1;
    auto picture = platform::assets().bitmapData(BK_ART);
    if (picture && picture->width() > 0 && picture->height() > 0 && Main::screenWidth > 0 &&
        Main::screenHeight > 0) {
        const double sx = double(Main::screenWidth) / picture->width();
        bkScaleY = double(Main::screenHeight) / picture->height();
        auto stretched =
            std::make_shared<platform::BitmapData>(Main::screenWidth, Main::screenHeight, false, 0);
        platform::Matrix m;
        m.scale(sx, bkScaleY);
        stretched->draw(picture, &m, nullptr, true);
        bk->slice(stretched);
        stretched->dispose(); // the slices are copies
    }
    bk->setMouseEnabled(false);
    addChild(bk);
    // The floor line moves with the vertical stretch: a picture 640 high on a screen of 960 gives
    // 1.5, so 368 becomes 552. Without a picture the stretch stays 1.
    floor = static_cast<int>(std::floor(BK_FLOOR_Y * bkScaleY));

    // Set before the two calls below, which read it to size the crates.
    scaleFactor = Main::menuScaler;
    farCratesBMD = scaledPicture(FAR_CRATES_ART);
    midCratesBMD = scaledPicture(MID_CRATES_ART);
    // The scaled widths are also the distance after which each strip repeats, which drawStrip()
    // relies on.
    farWidth = farCratesBMD ? farCratesBMD->width() : 0;
    midWidth = midCratesBMD ? midCratesBMD->width() : 0;
    const int farHeight = farCratesBMD ? farCratesBMD->height() : 0;
    const int midHeight = midCratesBMD ? midCratesBMD->height() : 0;

    farCrates = platform::make<platform::Sprite>();
    midCrates = platform::make<platform::Sprite>();
    addChild(farCrates);
    addChild(midCrates);
    // With the floor at 552, scale 2 and crates 300 high, y is 552 - 300 + 32 = 284, so their
    // lower edge stands 32 pixels below the floor line.
    midCrates->setY(floor - midHeight + MID_LAYER_FLOOR_OFFSET * scaleFactor);
    // Hung from the middle strip, so that one must be placed first. In the same example the far
    // crates end at 284 + 304 = 588, behind the middle ones, whatever their own height.
    farCrates->setY(midCrates->y() + MID_LAYER_TOP_OFFSET * scaleFactor - farHeight);

    trackingAsset.reset();
    preTrackPos = 0;
    preAssetPos = 0;
    scrollSpeed_ = 0;
}

void CollectionBkManager::drawStrip(platform::Sprite& strip,
                                    const std::shared_ptr<platform::BitmapData>& picture, int width,
                                    double shift) {
    auto& g = strip.graphics();
    g.clear();
    if (!picture || width <= 0) {
        return;
    }
    platform::Matrix m;
    // Only the remainder matters, because the fill repeats. A scroll of 2500 at ratio 0.5 is a
    // shift of 1250; with a width of 500 the fill starts at -250. A negative scroll gives a
    // positive offset, and the repeat fills the gap on the left.
    m.translate(-std::fmod(shift, width), 0);
    g.beginBitmapFill(picture, &m, true, false);
    g.drawRect(0, 0, Main::screenWidth, picture->height());
    g.endFill();
}

void CollectionBkManager::scrollX(double value) {
    // After dispose() built is still true but the strips are gone, so this test is what keeps the
    // calls below from using empty pointers.
    if (isDisposed()) {
        return;
    }
    scrollX_ = value;
    if (!built) {
        return;
    }
    drawStrip(*farCrates, farCratesBMD, farWidth, value * FAR_SCROLL_RATIO);
    drawStrip(*midCrates, midCratesBMD, midWidth, value * MID_SCROLL_RATIO);
}

void CollectionBkManager::takeTick() {
    // Switching between tracking and drifting keeps the one listener; a second would add the drift
    // twice in a frame.
    if (ticking) {
        return;
    }
    ticking = true;
    // After the frame's timelines have moved: read before them, the clip's place would be last
    // frame's, and the warehouse would trail a fast slide by a frame's travel.
    addEventListener(
        Event::EXIT_FRAME, [this](Event&) { onFrame(); }, tickScope);
}

void CollectionBkManager::dropTick() {
    ticking = false;
    tickScope.reset();
}

void CollectionBkManager::onFrame() {
    if (state_ == STATE_SCROLLING) {
        scrollX(scrollX_ + scrollSpeed_);
        return;
    }
    followClip();
}

void CollectionBkManager::followClip() {
    if (isDisposed() || state_ != STATE_TRACKING) {
        return;
    }
    auto asset = trackingAsset.lock();
    if (!asset) {
        return;
    }
    const double p = asset->localToGlobal(platform::Point(0, 0)).x;
    if (trackingIn) {
        // Worked out from the two starting places, not from the current x, so running it twice in
        // a frame gives the same result. On a screen 1000 wide, a clip that started at 800 and now
        // stands at 500 puts the backdrop at 1000 - 300 = 700.
        setX(preTrackPos - (preAssetPos - p));
        // Pinned to 0 and released at the first arrival, so a clip that overshoots and swings back
        // doesn't drag the backdrop with it.
        if (x() <= 0) {
            setX(0);
            stopTracking();
        }
        return;
    }
    // The leaving clip may still lie left of the screen: the backdrop waits at its place.
    if (p >= 0) {
        setX(p);
    }
    // Fully off the right edge now; it is held exactly there and the tick is released.
    if (x() >= Main::screenWidth) {
        setX(Main::screenWidth);
        stopTracking();
    }
}

void CollectionBkManager::trackAsset(const std::shared_ptr<platform::DisplayObject>& asset,
                                     bool isTrackingIn) {
    if (isDisposed() || !asset) {
        return;
    }
    trackingIn = isTrackingIn;
    takeTick();
    trackingAsset = asset;
    if (isTrackingIn) {
        // An entering backdrop is measured from the right edge, wherever it stands now. Its x
        // changes only at the next followClip(), and the clip's place is read here as the zero
        // point of its travel.
        preTrackPos = Main::screenWidth;
        preAssetPos = asset->localToGlobal(platform::Point(0, 0)).x;
    } else {
        preTrackPos = 0;
        preAssetPos = 0;
    }
    state_ = STATE_TRACKING;
}

void CollectionBkManager::stopTracking() {
    if (isDisposed() || state_ != STATE_TRACKING) {
        return;
    }
    trackingAsset.reset();
    state_ = STATE_IDLE;
    dropTick();
}

void CollectionBkManager::scrollSpeed(double speed) {
    if (isDisposed()) {
        return;
    }
    takeTick();
    // Unlike the menu backdrop's, this drift is not scaled by the menu scale.
    scrollSpeed_ = speed;
    // Drifting replaces tracking: the sprite stays at the x it had reached, and only the strips
    // move from here on.
    trackingAsset.reset();
    state_ = STATE_SCROLLING;
}

void CollectionBkManager::stopScrolling() {
    if (isDisposed() || state_ != STATE_SCROLLING) {
        return;
    }
    scrollSpeed_ = 0;
    state_ = STATE_IDLE;
    dropTick();
}

void CollectionBkManager::idle() {
    // Each call returns unless its own state is current, so at most one of them acts and the order
    // doesn't matter.
    stopScrolling();
    stopTracking();
}

void CollectionBkManager::dispose() {
    if (isDisposed()) {
        return;
    }
    // Both listeners go first, so neither a late arrival on the stage nor a frame can touch the
    // layers being freed.
    waitScope.reset();
    dropTick();
    trackingAsset.reset();
    // The strips are cleared before the pictures are disposed of below, since their fills still
    // refer to those pictures.
    for (auto* strip : {&farCrates, &midCrates}) {
        if (*strip) {
            (*strip)->graphics().clear();
            removeChild(strip->get());
            strip->reset();
        }
    }
    for (auto* picture : {&farCratesBMD, &midCratesBMD}) {
        if (*picture) {
            (*picture)->dispose();
            picture->reset();
        }
    }
    if (bk) {
        removeChild(bk.get());
        bk->dispose();
        bk.reset();
    }
    Sprite::dispose();
}

} // namespace menu
