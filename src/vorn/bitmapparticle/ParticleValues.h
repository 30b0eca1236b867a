// The values that arm a particle: its life, start offset, velocity, drift and the two ends of its
// opacity, scale and rotation tweens. The z values belong to a depth axis that nothing draws.
#pragma once

#include <cstdint>

namespace vorn::bitmapparticle {

struct ParticleValues {
    // Ticks; callers cut fractions toward zero when they compute it.
    std::int32_t maxLife = 1;
    double startPosX = 0;
    double startPosY = 0;
    double startPosZ = 0;
    double velX = 0;
    double velY = 0;
    double velZ = 0;
    double driftX = 0;
    double driftY = 0;
    double driftZ = 0;
    double startAlpha = 1;
    double endAlpha = 1;
    double startScaleX = 1;
    double startScaleY = 1;
    double endScaleX = 1;
    double endScaleY = 1;
    double startRot = 0;
    double endRot = 0;
};

} // namespace vorn::bitmapparticle
