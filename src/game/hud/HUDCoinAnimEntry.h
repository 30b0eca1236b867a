// One coin label on its way from a find to the HUD's coin counter: it may wait its turn, drifts up
// with the find while its clip plays, then heads for the counter.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace game {

class HUDCoinAnimEntry {
public:
    static inline const std::string STAND_BY = "standby";
    static inline const std::string DRIFT_UP = "drift up";
    static inline const std::string HEAD_TO_HUD = "head to hud";
    // What the label's clip sends when its drift-up has played.
    static inline const std::string ANIM_DONE = "Anim done";

    // (x, y) is the find's world point; `startDistance` the distance from the label's starting
    // point to the counter (0 or less counts as 1); `wait` the frames to stand by first.
    HUDCoinAnimEntry(double x, double y, std::shared_ptr<platform::MovieClip> clip,
                     double startDistance, std::int32_t wait, std::int32_t coins);
    ~HUDCoinAnimEntry();
    HUDCoinAnimEntry(const HUDCoinAnimEntry&) = delete;
    HUDCoinAnimEntry& operator=(const HUDCoinAnimEntry&) = delete;

    // A label that waited measures its way when it is shown.
    void setStartDistance(double distance);
    void dispose();

    std::shared_ptr<platform::MovieClip> renderObj;
    std::string state;
    double initialDist = 1;
    double prevDistance = 2;
    std::int32_t standbyTimer = 0;
    std::int32_t lifeTimer = 0;
    double worldX = 0;
    double worldY = 0;
    double baseX = 0;
    double baseY = 0;
    double velocityX = 0;
    double velocityY = 0;
    std::int32_t coinValue = 0;

private:
    platform::ListenerScope scope;
    bool isListening = false;
};

} // namespace game
