// The rising air bubbles of the dive, as bursts (sized by a width, 840 a full one) and as flows:
// the diver's breath and the scenery vents. All bubble effects together keep at most 45 alive.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>

namespace game {

class BubbleEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string FLOW_TYPE_PLAYER = "Flow type player";
    static inline const std::string FLOW_TYPE_SCENERY = "Flow type scenery";
    static constexpr std::int32_t BASIC_BURST_SIZE = 840;
    static constexpr std::int32_t MAX_COUNT = 45;
    static constexpr std::int32_t BURST_BUBBLES = 16;
    static constexpr std::int32_t LIFE = 600;

    // Live bubbles of every bubble effect, and the two shared pictures' slots.
    static inline std::int32_t count = 0;
    static inline std::int32_t smallBubbleId = -1;
    static inline std::int32_t largeBubbleId = -1;

    // (x, y) is a world point.
    BubbleEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0, std::int32_t y = 0,
                 std::int32_t cacheRandomCount = 0, std::int32_t preCacheParticles = 0);

    void dispose() override;
    bool isFinished() const override;
    std::int32_t update() override;

    // Where flow bubbles start, in world pixels.
    void setSpawnX(std::int32_t value) { spawnPos.x = value; }
    void setSpawnY(std::int32_t value) { spawnPos.y = value; }

    void burst(std::int32_t x, std::int32_t y, std::int32_t width = BASIC_BURST_SIZE);
    void startFlow(const std::string& type = FLOW_TYPE_PLAYER);
    void endFlow() { isFlow = false; }

    bool isFlowing() const { return isFlow; }
    bool triggered() const { return isTriggered; }
    const std::string& flow() const { return flowType; }
    std::int32_t ticksToNextBubble() const { return bubbleInterval; }
    const platform::Point& worldPoint() const { return worldPos; }

private:
    void followCamera();
    void emitFlowBubble();

    platform::Point worldPos;
    platform::Point spawnPos;
    bool isFlow = false;
    std::int32_t bubbleInterval = 1;
    bool isTriggered = false;
    std::string flowType = FLOW_TYPE_PLAYER;
};

} // namespace game
