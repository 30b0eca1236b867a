// Every star starts upwards and falls back under a steady pull while it shrinks and fades.
#include "game/effects/StarRing.h"

#include <cmath>
#include <numbers>

namespace game {

// Throws an evenly spaced ring of star particles for its subclasses, which hand throwRing() the
// scale, base life, picture slot and star counter. throwRing() also raises isTriggered, without
// which isFinished() stays false.
StarRing::StarRing(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y)
    : ParticleManager(target, x, y) {}

void StarRing::throwRing(const std::string& type, double k, double life, std::int32_t starId,
                         std::int32_t* count) {
    const std::int32_t n = type == TYPE_LARGE ? LARGE_STARS : SMALL_STARS;
    const auto picture = bitmapDataAt(starId);
    for (std::int32_t i = 0; i < n; ++i) {
        const double a = i * 2 * std::numbers::pi / n;
        vorn::bitmapparticle::ParticleValues v;
        v.velX = std::sin(a) * 2 * k + (rand() - 0.5) * k;
        // Taking off 2 * k outweighs the cosine, so velY lies between -3k and -k and the stars
        // from the ring's lower half rise too.
        v.velY = std::cos(a) * k - 2 * k;
        v.maxLife = static_cast<std::int32_t>(life + life * rand());
        v.driftY = 0.2 * k;
        v.startAlpha = 0.9;
        v.endAlpha = 0;
        v.startScaleX = v.startScaleY = 0.25;
        v.endScaleX = v.endScaleY = 0.01;
        emit<vorn::bitmapparticle::Particle>(count, MAX_COUNT, picture, v);
    }
    isTriggered = true;
}

} // namespace game
