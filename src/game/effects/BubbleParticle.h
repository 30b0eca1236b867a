// A rising bubble: it wiggles from side to side, loses its sideways speed and ends once it has
// risen more than three tiles above the top of the screen. The skulls of a defeat are bubbles too.
#pragma once

#include "vorn/bitmapparticle/Particle.h"

#include <array>
#include <cstdint>

namespace game {

class BubbleParticle : public vorn::bitmapparticle::Particle {
public:
    // Sideways offsets in units of a third of the bitmap scale.
    static constexpr std::array<std::int32_t, 22> WIGGLE_SEQUENCE = {
        1, 2, 3, 3, 4, 4, 4, 3, 3, 2, 1, -1, -2, -3, -3, -4, -4, -4, -3, -3, -2, -1};
    // The first negative element: where half of the bubbles start their wiggle.
    static constexpr std::int32_t NEGATIVE_START = 11;
    static constexpr std::int32_t TILES_ABOVE_SCREEN = 3;

    BubbleParticle(vorn::bitmapparticle::ParticleManager* managerRef,
                   std::shared_ptr<platform::BitmapData> bitmapData,
                   const vorn::bitmapparticle::ParticleValues& values);

    void init(std::shared_ptr<platform::BitmapData> bitmapData,
              const vorn::bitmapparticle::ParticleValues& values) override;
    bool update() override;

    std::int32_t ticks = 0;
    std::int32_t wiggleInterval = 1;
    std::int32_t wiggleProgress = 0;

private:
    void chooseWiggle();
};

} // namespace game
