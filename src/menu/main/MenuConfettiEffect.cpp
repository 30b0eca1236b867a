// Disposing an effect takes only its own pieces off the shared count: the effects still running
// keep theirs counted, so the cap of 60 holds for them.
#include "menu/main/MenuConfettiEffect.h"

#include "menu/main/ConfettiParticle.h"

#include <cmath>
#include <numbers>

namespace menu {

// Throws a ring of confetti upwards and tracks the pieces alive in a count shared by all
// instances. The first instance registers one picture per colour, in COLOURS order, and later ones
// reuse those slots. burst() emits against the shared count, and update() and dispose() take
// pieces off it as they end.
MenuConfettiEffect::MenuConfettiEffect(platform::DisplayObjectContainer* target, std::int32_t x,
                                       std::int32_t y, std::int32_t /*cacheRandomCount*/)
    : ParticleManager(target, x, y) {
    if (bitmapIds.empty()) {
        for (const std::uint32_t colour : COLOURS) {
            bitmapIds.push_back(
                addBitmapData(solidPicture(CONFETTI_SIZE_X, CONFETTI_SIZE_Y, colour)));
        }
    }
}

void MenuConfettiEffect::dispose() {
    // Read before the base class disposes, while activeList still holds the live pieces.
    count -= static_cast<std::int32_t>(activeList.size());
    ParticleManager::dispose();
}

std::int32_t MenuConfettiEffect::update() {
    const std::int32_t ended = ParticleManager::update();
    count -= ended;
    return ended;
}

void MenuConfettiEffect::burst(std::int32_t x, std::int32_t y) {
    pos = {double(x), double(y)};
    for (std::int32_t i = 0; i < PIECES; ++i) {
        const double a = i * 2 * std::numbers::pi / PIECES;
        const std::int32_t colour = static_cast<std::int32_t>(6 * rand());
        vorn::bitmapparticle::ParticleValues v;
        v.velX = std::sin(a) * (3 + rand());
        // With rand() in [0, 1) this stays between -33 and -15, so even pieces on the ring's lower
        // side start upwards.
        v.velY = std::cos(a) * (6 + rand()) - (22 + 4 * rand());
        if (rand() > 0.5) {
            v.startRot = 0;
            v.endRot = static_cast<std::int32_t>(90 * rand());
        } else {
            v.startRot = static_cast<std::int32_t>(90 * rand());
            v.endRot = 0;
        }
        v.maxLife = LIFE;
        v.driftX = (rand() - 0.5) * 0.05;
        v.driftY = 0.05 * SCALER;
        v.startScaleX = v.startScaleY = v.endScaleX = v.endScaleY = ConfettiParticle::FULL_SCALE;
        emit<ConfettiParticle>(&count, MAX_COUNT,
                               bitmapDataAt(bitmapIds[static_cast<std::size_t>(colour)]), v);
    }
    // Set even if the cap let no piece through, so isFinished() can still become true.
    isTriggered = true;
}

} // namespace menu
