// The warehouse behind the collection screen: the picture stretched to the screen and two crate
// strips that pan at half and three quarters of the row's scroll, the whole sliding in and out
// with the screen being left or entered.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace platform {
class BitmapData;
}

namespace vorn::utils {
class BitmapSlicer;
}

namespace menu {

class CollectionBkManager : public platform::Sprite {
public:
    static const std::string STATE_IDLE;
    static const std::string STATE_TRACKING;
    static const std::string STATE_SCROLLING;
    static const std::string BK_ART;         // "Collection_BG_Wide"
    static const std::string FAR_CRATES_ART; // "Collection_CratesFar"
    static const std::string MID_CRATES_ART; // "Collection_CratesMid"
    // The warehouse picture's floor line, in its own pixels.
    static constexpr double BK_FLOOR_Y = 368;
    static constexpr double MID_LAYER_FLOOR_OFFSET = 16;
    static constexpr double MID_LAYER_TOP_OFFSET = 152;
    static constexpr double FAR_SCROLL_RATIO = 0.5;
    static constexpr double MID_SCROLL_RATIO = 0.75;

    // The layers are built when the backdrop is first put on the display tree.
    static std::shared_ptr<CollectionBkManager> create();
    CollectionBkManager();

    double scrollX() const { return scrollX_; }
    // Redraws both crate strips for the scroll position `value` (screen pixels).
    void scrollX(double value);
    // Follows the screen x of `asset`: in from the right edge, or out to it.
    void trackAsset(const std::shared_ptr<platform::DisplayObject>& asset,
                    bool isTrackingIn = true);
    void stopTracking();
    // Moves the backdrop to where the tracked clip stands now. The tick runs it once the clips
    // have moved for the frame; a reader that needs this frame's place may run it first, as a
    // second run in the same frame changes nothing.
    void followClip();
    // A drift of `speed` pixels a frame; nothing in the game starts one.
    void scrollSpeed(double speed);
    void stopScrolling();
    void idle();
    const std::string& state() const { return state_; }
    bool isTrackingIn() const { return trackingIn; }
    // Frees the pictures; every call after it does nothing.
    void dispose() override;

    // For tests and the benchmark.
    const std::shared_ptr<vorn::utils::BitmapSlicer>& bkLayer() const { return bk; }
    const std::shared_ptr<platform::Sprite>& farCratesLayer() const { return farCrates; }
    const std::shared_ptr<platform::Sprite>& midCratesLayer() const { return midCrates; }
    int farCratesWidth() const { return farWidth; }
    int midCratesWidth() const { return midWidth; }
    int floorY() const { return floor; }

private:
    void build();
    std::shared_ptr<platform::BitmapData> scaledPicture(const std::string& art) const;
    void drawStrip(platform::Sprite& strip, const std::shared_ptr<platform::BitmapData>& picture,
                   int width, double shift);
    void takeTick();
    void dropTick();
    void onFrame();

    std::shared_ptr<vorn::utils::BitmapSlicer> bk;
    std::shared_ptr<platform::Sprite> farCrates;
    std::shared_ptr<platform::Sprite> midCrates;
    std::shared_ptr<platform::BitmapData> farCratesBMD;
    std::shared_ptr<platform::BitmapData> midCratesBMD;
    int farWidth = 0;
    int midWidth = 0;
    int floor = 0;
    double scrollX_ = 0;
    std::weak_ptr<platform::DisplayObject> trackingAsset;
    double preTrackPos = 0;
    double preAssetPos = 0;
    double scrollSpeed_ = 0;
    bool trackingIn = true;
    double scaleFactor = 1;
    std::string state_;
    bool built = false;
    bool ticking = false;
    platform::ListenerScope waitScope;
    platform::ListenerScope tickScope;
};

} // namespace menu
