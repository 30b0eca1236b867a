// A ring of stars thrown upwards when loot is collected: 18 for "large", 8 otherwise. All star
// effects together keep at most 30 stars alive.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>

namespace game {

class StarEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string ART = "Particle_StarFivePoint";
    static inline const std::string TYPE_SMALL = "small";
    static inline const std::string TYPE_LARGE = "large";
    static constexpr std::int32_t MAX_COUNT = 30;
    static constexpr std::int32_t SMALL_STARS = 8;
    static constexpr std::int32_t LARGE_STARS = 18;
    static inline std::int32_t count = 0;
    static inline std::int32_t starId = -1;

    // (x, y) is a world point.
    StarEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0, std::int32_t y = 0,
               std::int32_t cacheRandomCount = 0);

    void dispose() override;
    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y, const std::string& type = TYPE_SMALL);

private:
    platform::Point worldPos;
    bool isTriggered = false;
};

} // namespace game
