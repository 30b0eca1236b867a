// What is shown over the dive. A stand-in until the HUD lands: it keeps the air and the depth,
// fades and hides with its layer, and names the events the dive and the hub hear from it.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
}

namespace game {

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
    void update() { ++updates; }
    void showPauseBlocker() { isPauseBlockerShown = true; }
    void hidePauseBlocker() { isPauseBlockerShown = false; }
    void dispose();

    std::int32_t currAir = 0;
    std::int32_t maxAir = 0;
    // For tests: frames updated, the pause blocker.
    int updates = 0;
    bool isPauseBlockerShown = false;

private:
    std::shared_ptr<platform::DisplayObjectContainer> hudLayer;
    std::shared_ptr<platform::DisplayObjectContainer> pathLayer;
    std::int32_t depth_ = 0;
};

} // namespace game
