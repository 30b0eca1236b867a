// Every star starts upwards and falls back under a steady pull while it shrinks and fades.
#include "game/effects/StarEffect.h"

#include "Main.h"
#include "game/effects/EffectCamera.h"

#include <cmath>
#include <numbers>

namespace game {

StarEffect::StarEffect(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y,
                       std::int32_t /*cacheRandomCount*/)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y) {
    if (starId == -1) {
        starId = addBitmapData(scaledArt(ART, Main::bitmapScaler));
    }
}

void StarEffect::dispose() {
    // Every star effect goes with the dive's registry, so the next dive starts from 0.
    count = 0;
    ParticleManager::dispose();
}

std::int32_t StarEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    const std::int32_t ended = ParticleManager::update();
    count -= ended;
    return ended;
}

void StarEffect::burst(std::int32_t x, std::int32_t y, const std::string& type) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    const double bs = Main::bitmapScaler;
    const std::int32_t n = type == TYPE_LARGE ? LARGE_STARS : SMALL_STARS;
    const auto picture = bitmapDataAt(starId);
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = i * 2 * std::numbers::pi / n;
        vorn::bitmapparticle::ParticleValues v;
        v.velX = std::sin(a) * 2 * bs + (rand() - 0.5) * bs;
        v.velY = std::cos(a) * bs - 2 * bs;
        v.maxLife = static_cast<std::int32_t>(20 + 20 * rand());
        v.driftY = 0.2 * bs;
        v.startAlpha = 0.9;
        v.endAlpha = 0;
        v.startScaleX = v.startScaleY = 0.25;
        v.endScaleX = v.endScaleY = 0.01;
        emit<vorn::bitmapparticle::Particle>(&count, MAX_COUNT, picture, v);
    }
    isTriggered = true;
}

} // namespace game
