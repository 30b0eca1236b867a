// The tweens approach their end values and never show them exactly: the progress of the last
// step is (maxLife - 1) / maxLife.
#include "vorn/bitmapparticle/Particle.h"

#include "vorn/bitmapparticle/ParticleManager.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace vorn::bitmapparticle {

// The constructor and init share arm, so a new particle and a reused one start from the same
// state.
Particle::Particle(ParticleManager* managerRef, std::shared_ptr<platform::BitmapData> bitmapData,
                   const ParticleValues& values)
    : platform::Bitmap(std::move(bitmapData)), managerRef(managerRef) {
    arm(values);
}

void Particle::init(std::shared_ptr<platform::BitmapData> bitmapData,
                    const ParticleValues& values) {
    setBitmapData(std::move(bitmapData));
    arm(values);
}

// Copies the whole set of values, since update reads the drifts and tween ends from it on every
// tick. The manager's position must be set beforehand, because the first placement uses it.
void Particle::arm(const ParticleValues& v) {
    values = v;
    offset = {v.startPosX, v.startPosY};
    lifeTimer = v.maxLife;
    maxLife_ = v.maxLife;
    setX(managerRef->pos.x + offset.x);
    setY(managerRef->pos.y + offset.y);
    velX = v.velX;
    velY = v.velY;
    velZ = v.velZ;
    setAlpha(v.startAlpha);
    setScaleX(v.startScaleX);
    setScaleY(v.startScaleY);
    // The rotation is left alone: a re-armed particle keeps its last one until its first step.
}

bool Particle::update() {
    // The tick that reaches zero changes nothing but the timer. With maxLife 3 the particle moves
    // on two updates, at progress 1/3 and 2/3, and the third returns false.
    --lifeTimer;
    if (lifeTimer != 0) {
        // The position takes the velocity before drift is added: from offset 0 with velX 2 and
        // driftX 1, the offsets run 2, 5, 9.
        offset.x += velX;
        offset.y += velY;
        // Placed afresh from the manager's position each tick, so live particles follow an effect
        // that moves, and the centring shift added below never piles up.
        setX(managerRef->pos.x + offset.x);
        setY(managerRef->pos.y + offset.y);
        velX += values.driftX;
        velY += values.driftY;
        velZ += values.driftZ;
        // The guard keeps a life of zero from dividing by zero.
        const double t = maxLife_ == 0 ? 1.0 : double(maxLife_ - lifeTimer) / double(maxLife_);
        // A tween with equal ends is skipped; the value set by arm stands.
        if (values.startAlpha != values.endAlpha) {
            setAlpha(values.startAlpha + (values.endAlpha - values.startAlpha) * t);
        }
        if (values.startScaleX != values.endScaleX) {
            setScaleX(values.startScaleX + (values.endScaleX - values.startScaleX) * t);
        }
        if (values.startScaleY != values.endScaleY) {
            setScaleY(values.startScaleY + (values.endScaleY - values.startScaleY) * t);
        }
        const double angle = values.startRot + (values.endRot - values.startRot) * t;
        if (angle != 0) {
            setRotation(angle);
            // Turn about the picture's centre (unscaled), not its top-left corner.
            const auto& picture = bitmapData();
            const double hw = picture ? picture->width() / 2.0 : 0.0;
            const double hh = picture ? picture->height() / 2.0 : 0.0;
            const double a = angle * std::numbers::pi / 180.0;
            // Shifts the corner so that the centre stays put. For a 10 by 10 picture at 90
            // degrees, x grows by 10 and y is unchanged.
            setX(x() + hw - (hw * std::cos(a) - hh * std::sin(a)));
            setY(y() + hh - (hw * std::sin(a) + hh * std::cos(a)));
        }
    }
    return lifeTimer > 0;
}

std::string Particle::toString() const {
    std::ostringstream out;
    out << "Out of date parameters! - Particle - life: " << lifeTimer << ", x: " << x()
        << ", y: " << y() << ", velX: " << velX << ", velY: " << velY;
    return out.str();
}

} // namespace vorn::bitmapparticle
