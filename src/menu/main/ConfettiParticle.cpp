// The piece is raised by half its shown height every update, so it flutters about its centre.
#include "menu/main/ConfettiParticle.h"

#include "platform/random/Random.h"
#include "vorn/bitmapparticle/ParticleManager.h"

namespace menu {

// The flutter is chosen here as well as in init, because a virtual call made while the base is
// being constructed cannot reach this class's override.
ConfettiParticle::ConfettiParticle(vorn::bitmapparticle::ParticleManager* managerRef,
                                   std::shared_ptr<platform::BitmapData> bitmapData,
                                   const vorn::bitmapparticle::ParticleValues& values)
    : Particle(managerRef, std::move(bitmapData), values) {
    chooseFlutter();
}

void ConfettiParticle::init(std::shared_ptr<platform::BitmapData> bitmapData,
                            const vorn::bitmapparticle::ParticleValues& values) {
    Particle::init(std::move(bitmapData), values);
    chooseFlutter();
}

void ConfettiParticle::chooseFlutter() {
    isFlat = false;
    flattenDelay = 2 + static_cast<std::int32_t>(10 * platform::random().cosmeticUniform());
}

bool ConfettiParticle::update() {
    const bool alive = Particle::update();
    --ticks;
    const auto& picture = bitmapData();
    const double pictureHeight = picture ? picture->height() : 0.0;
    // The zero test comes first because a remainder by zero is undefined. Negative ticks work:
    // with a delay of 3 the piece flips at -3, -6 and -9.
    if (flattenDelay != 0 && ticks % flattenDelay == 0) {
        if (isFlat) {
            setScaleY(FULL_SCALE);
        } else if (pictureHeight > 0) {
            setScaleY(FLAT_HEIGHT / pictureHeight);
        }
        isFlat = !isFlat;
    }
    // Uses the scale just set: a picture 10 high rises by 15 at full scale 3, and by 1 when flat
    // (scale 0.2).
    setY(y() - pictureHeight * scaleY() / 2);
    // Negative velocity is upwards: -10 becomes -8, then -6.4, while falling is left alone.
    if (velY < 0) {
        velY *= RISE_DAMPING;
    }
    return alive;
}

} // namespace menu
