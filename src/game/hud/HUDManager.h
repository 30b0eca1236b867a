// What is shown over the dive. A stand-in until the HUD lands: it keeps the air and the depth,
// fades and hides with its layer, and names the events the dive and the hub hear from it.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObjectContainer;
class Sprite;
} // namespace platform

namespace game {

class TileNode;

class HUDManager : public platform::EventDispatcher {
public:
    // To the hub.
    static inline const std::string PAUSE_CLICKED = "Pause clicked";
    static inline const std::string WHITE_OUT_SOLID = "White out solid";
    // To the dive.
    static inline const std::string DEF_UP = "def up";
    static inline const std::string ATT_UP = "att up";
    static inline const std::string AIR_UP = "air up";
    static inline const std::string KEY_USED = "key used";
    static inline const std::string HUD_BUTTON_UP = "HUD button up";
    static inline const std::string RADIO_MESSAGE_DONE = "radio message done";
    static inline const std::string HELP_NOTE_DONE = "help note done";
    static inline const std::string REWARD_MESSAGE_DONE = "reward message done";
    static inline const std::string COLLECTION_MESSAGE_DONE = "collection message done";
    static inline const std::string ALL_COLLECTION_MESSAGE_DONE = "all collection message done";
    static inline const std::string MESSAGE_BOTTLE_DONE = "message bottle done";
    static inline const std::string VINYL_DONE = "vinyl done";
    // The twelve the dive listens to.
    static const std::array<std::string, 12> DIVE_EVENTS;

    // `hudLayer` is in 960 x 640 menu units, `pathLayer` in screen pixels.
    HUDManager(std::shared_ptr<platform::DisplayObjectContainer> hudLayer,
               std::shared_ptr<platform::DisplayObjectContainer> pathLayer);

    // The air drops and stops at 0; it grows and stops at the maximum.
    void decAir(std::int32_t amount);
    void incAir(std::int32_t amount);
    std::int32_t depth() const { return depth_; }
    void setDepth(std::int32_t value) { depth_ = value; }
    double alpha() const;
    void setAlpha(double value);
    bool visible() const;
    void setVisible(bool value);
    void update();
    void showPauseBlocker() { isPauseBlockerShown = true; }
    void hidePauseBlocker() { isPauseBlockerShown = false; }
    void dispose();

    // The press on the world: the tap ripple (screen pixels), the tool tip ("attack",
    // "blocked", "open", "bash", "use key") and the preview of the diver's path. Until the HUD
    // lands the ripple is a ring, the path a row of dots and the tip only a name.
    void showTap(double x, double y);
    void updateTapPos(double x, double y);
    // `snap`: the ripple settles on the target tile.
    void releaseTap(bool snap);
    void hideTap();
    void showTip(const std::string& type);
    void hideTip();
    void showPlayerPath(const std::vector<TileNode*>& path);
    void clearPlayerPath();
    bool isTapShown() const { return isTapShown_; }
    const std::string& tip() const { return tip_; }
    std::size_t pathShown() const { return pathPoints.size(); }
    // For tests: paths shown so far.
    std::size_t pathShowCount = 0;

    std::int32_t currAir = 0;
    std::int32_t maxAir = 0;
    // For tests: frames updated, the pause blocker.
    int updates = 0;
    bool isPauseBlockerShown = false;

private:
    std::shared_ptr<platform::DisplayObjectContainer> hudLayer;
    std::shared_ptr<platform::DisplayObjectContainer> pathLayer;
    std::int32_t depth_ = 0;
    void drawPressLayer();
    std::shared_ptr<platform::Sprite> pressLayer;
    bool isTapShown_ = false;
    double tapX = 0;
    double tapY = 0;
    std::string tip_;
    // World points of the path's tile centres.
    std::vector<std::pair<double, double>> pathPoints;
};

} // namespace game
