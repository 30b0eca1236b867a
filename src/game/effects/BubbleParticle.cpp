// The wiggle replaces the x that the straight-line step gives, so a bubble sways about its path.
#include "game/effects/BubbleParticle.h"

#include "Main.h"
#include "platform/random/Random.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cmath>

namespace game {

BubbleParticle::BubbleParticle(vorn::bitmapparticle::ParticleManager* managerRef,
                               std::shared_ptr<platform::BitmapData> bitmapData,
                               const vorn::bitmapparticle::ParticleValues& values)
    : Particle(managerRef, std::move(bitmapData), values) {
    chooseWiggle();
}

void BubbleParticle::init(std::shared_ptr<platform::BitmapData> bitmapData,
                          const vorn::bitmapparticle::ParticleValues& values) {
    Particle::init(std::move(bitmapData), values);
    chooseWiggle();
}

void BubbleParticle::chooseWiggle() {
    // 1, 2 or 3 updates a step, with chances of a quarter, a half and a quarter.
    wiggleInterval =
        1 + static_cast<std::int32_t>(std::floor(2 * platform::random().cosmeticUniform() + 0.5));
    wiggleProgress = platform::random().cosmeticUniform() > 0.5 ? 0 : NEGATIVE_START;
}

bool BubbleParticle::update() {
    if (y() < -TILES_ABOVE_SCREEN * Main::tileHeight) {
        lifeTimer = 0;
    }
    const bool alive = Particle::update();
    setX(managerRef->pos.x + offset.x +
         WIGGLE_SEQUENCE[static_cast<std::size_t>(wiggleProgress)] / 3.0 * Main::bitmapScaler);
    velX *= 0.95;
    if (alive) {
        ++ticks;
        if (ticks % wiggleInterval == 0) {
            ++wiggleProgress;
            if (wiggleProgress >= static_cast<std::int32_t>(WIGGLE_SEQUENCE.size())) {
                wiggleProgress = 0;
            }
        }
    }
    return alive;
}

} // namespace game
