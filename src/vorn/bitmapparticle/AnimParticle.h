// A particle whose picture plays a sequence of cells from a sprite sheet: it shows a canvas of
// its own, one cell in size, into which each new cell is copied.
#pragma once

#include "vorn/bitmapparticle/Particle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::utils {
class AnimSprite;
}

namespace vorn::bitmapparticle {

class AnimParticle : public Particle {
public:
    static constexpr std::int32_t LOOP_ID = 1;

    AnimParticle(ParticleManager* managerRef, std::shared_ptr<platform::BitmapData> spriteSheet,
                 std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t pageWidth,
                 std::int32_t pageHeight, std::vector<std::int32_t> sequence, bool isLoop,
                 const ParticleValues& values);
    ~AnimParticle() override;

    // The picture argument is ignored: the particle keeps its canvas and restarts its sequence.
    void init(std::shared_ptr<platform::BitmapData> bitmapData,
              const ParticleValues& values) override;
    // Steps the animation without drawing; the canvas follows at the next changing update.
    void advanceFrames(std::int32_t frameCount);
    bool update() override;

    const std::shared_ptr<platform::BitmapData>& canvas() const { return canvas_; }
    const vorn::utils::AnimSprite& animSprite() const { return *animSprite_; }

private:
    void drawCell();

    std::shared_ptr<platform::BitmapData> canvas_;
    std::shared_ptr<vorn::utils::AnimSprite> animSprite_;
};

} // namespace vorn::bitmapparticle
