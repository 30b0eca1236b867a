// The sky-and-horizon scenery behind every menu screen: two repeating picture layers, the
// horizon at the full scroll rate and the sky at a quarter of it.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace vorn::utils {
class BitmapSlicer;
}

namespace menu {

class MenuBkManager : public platform::Sprite {
public:
    static const std::string STATE_IDLE;
    static const std::string STATE_TRACKING;
    static const std::string STATE_SCROLLING;
    static constexpr double HORIZON_POS = 250;
    static constexpr double SCROLL_RATIO = 0.25;
    static const std::string SKY_ART;     // "BkSky"
    static const std::string HORIZON_ART; // "BkHorizon"

    // The layers are built when the backdrop is first put on the display tree.
    static std::shared_ptr<MenuBkManager> create();
    MenuBkManager();

    double scrollX() const { return scrollX_; }
    void scrollX(double value);
    double scrollY() const { return scrollY_; }
    void scrollY(double value);
    // Follows the sideways slide of `asset` (the entering screen's sliding clip).
    void trackAsset(const std::shared_ptr<platform::DisplayObject>& asset);
    std::shared_ptr<platform::DisplayObject> trackAsset() const { return trackingAsset.lock(); }
    void stopTracking();
    // Drifts at `speed` times the menu scale, in pixels per frame.
    void scrollSpeed(double speed);
    void stopScrolling();
    void idle();
    const std::string& state() const { return state_; }
    // Frees the layers. Every call after it does nothing: the hub makes a new backdrop.
    void dispose() override;

    // For tests and the screens that align with the scenery.
    const std::shared_ptr<platform::Sprite>& skyLayer() const { return sky; }
    const std::shared_ptr<platform::Sprite>& horizonLayer() const { return horizon; }
    int skyWidth() const { return skyWidth_; }
    int horizWidth() const { return horizWidth_; }
    int horizPos() const { return horizPos_; }

private:
    void build();
    std::shared_ptr<platform::Sprite> buildLayer(const std::string& art, int& width);
    void takeTick();
    void dropTick();
    void onFrame();

    std::shared_ptr<platform::Sprite> sky;
    std::shared_ptr<platform::Sprite> horizon;
    int skyWidth_ = 0;
    int horizWidth_ = 0;
    int horizPos_ = 0;
    double scrollX_ = 0;
    double scrollY_ = 0;
    std::weak_ptr<platform::DisplayObject> trackingAsset;
    double preTrackPos = 0;
    double preAssetPos = 0;
    double scrollSpeed_ = 0;
    double scaleFactor = 1;
    std::string state_;
    bool built = false;
    bool ticking = false;
    platform::ListenerScope waitScope;
    platform::ListenerScope tickScope;
};

} // namespace menu
