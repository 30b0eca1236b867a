// A piece of menu confetti: it flutters by flipping between flat and full height, and slows as
// it shoots up before it falls.
#pragma once

#include "vorn/bitmapparticle/Particle.h"

#include <cstdint>

namespace menu {

class ConfettiParticle : public vorn::bitmapparticle::Particle {
public:
    static constexpr double FULL_SCALE = 3;
    // A flat piece is shown this many pixels high.
    static constexpr double FLAT_HEIGHT = 2;
    static constexpr double RISE_DAMPING = 0.8;

    ConfettiParticle(vorn::bitmapparticle::ParticleManager* managerRef,
                     std::shared_ptr<platform::BitmapData> bitmapData,
                     const vorn::bitmapparticle::ParticleValues& values);

    void init(std::shared_ptr<platform::BitmapData> bitmapData,
              const vorn::bitmapparticle::ParticleValues& values) override;
    bool update() override;

    bool isFlat = false;
    // Updates between two flips, 2 to 11.
    std::int32_t flattenDelay = 2;
    // Counts downwards from 0 and is never reset, so a re-armed piece keeps its rhythm.
    std::int32_t ticks = 0;

private:
    void chooseFlutter();
};

} // namespace menu
