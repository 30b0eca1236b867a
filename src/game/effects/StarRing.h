// What the dive's loot stars and the menus' stars share: a ring of five-pointed stars thrown
// upwards that fall back under a steady pull while they shrink and fade, 18 for "large" and 8
// otherwise. The two differ in scale, life, coordinates and how they count their stars, each
// kind under its own cap of 30.
#pragma once

#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>

namespace game {

class StarRing : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string ART = "Particle_StarFivePoint";
    static inline const std::string TYPE_SMALL = "small";
    static inline const std::string TYPE_LARGE = "large";
    static constexpr std::int32_t MAX_COUNT = 30;
    static constexpr std::int32_t SMALL_STARS = 8;
    static constexpr std::int32_t LARGE_STARS = 18;

    bool isFinished() const override { return isTriggered && activeList.empty(); }

protected:
    StarRing(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y);

    // Throws the ring from `pos`: speeds and pull scaled by `k`, each star living from `life` to
    // twice that many frames, drawn with the picture of `starId` and counted in `count`.
    void throwRing(const std::string& type, double k, double life, std::int32_t starId,
                   std::int32_t* count);

    bool isTriggered = false;
};

} // namespace game
