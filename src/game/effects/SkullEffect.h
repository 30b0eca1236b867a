// Eight small skulls that rise and wiggle like bubbles from a defeated creature; no cap.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>

namespace game {

class SkullEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string ART = "Particle_Skull";
    static constexpr std::int32_t SKULLS = 8;
    static inline std::int32_t skullId = -1;

    // (x, y) is a world point.
    SkullEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0, std::int32_t y = 0,
                std::int32_t cacheRandomCount = 0);

    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y);

private:
    platform::Point worldPos;
    bool isTriggered = false;
};

} // namespace game
