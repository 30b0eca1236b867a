// Four sparks flying out diagonally from a creature the diver strikes, hit or miss. Sparks have
// no cap: every strike gets its four.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>

namespace game {

class SparkEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string ART = "Particle_StarFourPoint";
    static inline std::int32_t sparkId = -1;

    // (x, y) is a world point.
    SparkEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0, std::int32_t y = 0,
                std::int32_t cacheRandomCount = 0);

    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y);

private:
    platform::Point worldPos;
    bool isTriggered = false;
};

} // namespace game
