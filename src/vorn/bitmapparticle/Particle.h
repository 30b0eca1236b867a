// One moving picture of a particle effect: a life counted in ticks, a velocity with a drift
// added each tick, and straight-line tweens of opacity, scale and rotation over the life.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleValues.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorn::bitmapparticle {

class ParticleManager;

class Particle : public platform::Bitmap {
public:
    Particle(ParticleManager* managerRef, std::shared_ptr<platform::BitmapData> bitmapData,
             const ParticleValues& values);

    // Re-arms a particle taken from its effect's pool.
    virtual void init(std::shared_ptr<platform::BitmapData> bitmapData,
                      const ParticleValues& values);
    // One tick; true while the particle lives.
    virtual bool update();
    // For diagnostics.
    std::string toString() const;

    std::int32_t maxLife() const { return maxLife_; }
    const ParticleValues& armedValues() const { return values; }
    ParticleManager* manager() const { return managerRef; }

    // The offset from the effect's position.
    platform::Point offset;
    std::int32_t lifeTimer = 0;
    double velX = 0;
    double velY = 0;
    double velZ = 0;

protected:
    ParticleManager* managerRef;

private:
    void arm(const ParticleValues& v);

    ParticleValues values;
    std::int32_t maxLife_ = 1;
};

} // namespace vorn::bitmapparticle
