// Disposing an effect takes only its own stars off the shared count, so the cap holds for the
// bursts still running.
#include "menu/main/MenuStarEffect.h"

#include <cmath>
#include <numbers>

namespace menu {

MenuStarEffect::MenuStarEffect(platform::DisplayObjectContainer* target, std::int32_t x,
                               std::int32_t y, std::int32_t /*cacheRandomCount*/)
    : ParticleManager(target, x, y) {
    if (starId == -1) {
        starId = addBitmapData(scaledArt(ART, SCALER));
    }
}

void MenuStarEffect::dispose() {
    count -= static_cast<std::int32_t>(activeList.size());
    ParticleManager::dispose();
}

std::int32_t MenuStarEffect::update() {
    const std::int32_t ended = ParticleManager::update();
    count -= ended;
    return ended;
}

void MenuStarEffect::burst(std::int32_t x, std::int32_t y, const std::string& type) {
    pos = {double(x), double(y)};
    const std::int32_t n = type == TYPE_LARGE ? LARGE_STARS : SMALL_STARS;
    const auto picture = bitmapDataAt(starId);
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = i * 2 * std::numbers::pi / n;
        vorn::bitmapparticle::ParticleValues v;
        v.velX = std::sin(a) * 8 + (rand() - 0.5) * 4;
        v.velY = std::cos(a) * 4 - 8;
        v.maxLife = static_cast<std::int32_t>(60 + 60 * rand());
        v.driftY = 0.8;
        v.startAlpha = 0.9;
        v.endAlpha = 0;
        v.startScaleX = v.startScaleY = 0.25;
        v.endScaleX = v.endScaleY = 0.01;
        emit<vorn::bitmapparticle::Particle>(&count, MAX_COUNT, picture, v);
    }
    isTriggered = true;
}

} // namespace menu
