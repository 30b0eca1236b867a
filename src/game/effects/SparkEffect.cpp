// The sparks shrink and fade within half a second; a random drift bends each one up or down.
#include "game/effects/SparkEffect.h"

#include "Main.h"
#include "game/effects/EffectCamera.h"

#include <array>

namespace game {

// Throws four sparks along the diagonals of a world point. The picture is loaded by the first
// instance and its slot shared through a static id. burst() must run before isFinished() can hold,
// and update() moves pos against the camera before the particles advance.
SparkEffect::SparkEffect(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y,
                         std::int32_t /*cacheRandomCount*/)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y) {
    if (sparkId == -1) {
        sparkId = addBitmapData(scaledArt(ART, Main::bitmapScaler));
    }
}

std::int32_t SparkEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    return ParticleManager::update();
}

void SparkEffect::burst(std::int32_t x, std::int32_t y) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    const double bs = Main::bitmapScaler;
    const std::array<platform::Point, 4> directions = {
        platform::Point(3, -3), platform::Point(3, 3), platform::Point(-3, 3),
        platform::Point(-3, -3)};
    const auto picture = bitmapDataAt(sparkId);
    for (const auto& d : directions) {
        vorn::bitmapparticle::ParticleValues v;
        // The cast drops the fraction: a roll of 0.55 gives 10.5, so 10 frames.
        v.maxLife = static_cast<std::int32_t>(5 + 10 * rand());
        v.velX = d.x * bs;
        v.velY = d.y * bs;
        // Centring on zero lets the drift take either sign: a roll of 0.1 gives -0.2, one of 0.9
        // gives 0.2.
        v.driftY = (0.5 * rand() - 0.25) * bs;
        v.startAlpha = 1;
        v.endAlpha = 0;
        v.startScaleX = v.startScaleY = 0.5;
        v.endScaleX = v.endScaleY = 0.01;
        emit<vorn::bitmapparticle::Particle>(nullptr, 0, picture, v);
    }
    isTriggered = true;
}

} // namespace game
