// A stream or a burst of bubbles. A stand-in until the effects land: it remembers where it was
// asked to bubble and draws nothing.
#pragma once

#include <string>

namespace platform {
class DisplayObjectContainer;
}

namespace game {

class BubbleEffect {
public:
    static inline const std::string FLOW_TYPE_PLAYER = "Flow type player";
    static constexpr double DEFAULT_WIDTH = 0;

    explicit BubbleEffect(platform::DisplayObjectContainer* target) : target(target) {}

    void burst(double x, double y, double width = DEFAULT_WIDTH) {
        spawnX = x;
        spawnY = y;
        burstWidth = width;
        ++bursts;
    }
    void startFlow(const std::string& type = FLOW_TYPE_PLAYER) {
        flowType = type;
        isFlowing = true;
    }
    void endFlow() { isFlowing = false; }
    void setSpawnPoint(double x, double y) {
        spawnX = x;
        spawnY = y;
    }

    platform::DisplayObjectContainer* target;
    double spawnX = 0;
    double spawnY = 0;
    double burstWidth = 0;
    int bursts = 0;
    std::string flowType;
    bool isFlowing = false;
};

} // namespace game
