// The parts drift apart and upwards while the arriving diver sinks away from them; offsets are in
// clip units, velocities in pixels a tick.
#include "game/effects/DiveBellExplodeEffect.h"

#include "Main.h"
#include "game/effects/EffectCamera.h"

namespace game {

using vorn::bitmapparticle::ParticleValues;

// Loads one picture for each part of the bell, and on trigger() launches those parts as single
// particles from fixed offsets around a world point. The turbo pictures are loaded only for a
// turbo bell, and trigger() tests the same flag, so their slots are not used while still -1. Each
// update() moves the origin with the camera before the particles step. dispose() gives back the
// slots that load() recorded.
DiveBellExplodeEffect::DiveBellExplodeEffect(platform::DisplayObjectContainer* target,
                                             std::int32_t x, std::int32_t y, bool isTurbo)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y), isTurbo(isTurbo) {
    boostBellLeftId = load("BoostBellLeft");
    boostBellRightId = load("BoostBellRight");
    boostBellRingId = load("BoostBellRing");
    if (isTurbo) {
        boostBellTurboLeftId = load("BoostBellTurboLeft");
        boostBellTurboRightId = load("BoostBellTurboRight");
        boostBellTurboTailLeftId = load("BoostBellTurboTailLeft");
        boostBellTurboTailRightId = load("BoostBellTurboTailRight");
        boostBellTurboFrLeftId = load("BoostBellTurboFrLeft");
        boostBellTurboFrRightId = load("BoostBellTurboFrRight");
    }
}

std::int32_t DiveBellExplodeEffect::load(const std::string& art) {
    const std::int32_t slot = addBitmapData(scaledArt(art, Main::mcScaler));
    // Every slot has to be recorded here, since dispose() unloads only what this list holds.
    loaded.push_back(slot);
    return slot;
}

void DiveBellExplodeEffect::dispose() {
    for (const std::int32_t slot : loaded) {
        unloadBitmapData(slot);
    }
    // Emptying the list keeps a second dispose() from unloading the same slots again.
    loaded.clear();
    ParticleManager::dispose();
}

std::int32_t DiveBellExplodeEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    return ParticleManager::update();
}

void DiveBellExplodeEffect::addPart(std::int32_t slot, const ParticleValues& values) {
    // One use only: every part is new, never taken from a pool.
    addParticle(std::make_shared<vorn::bitmapparticle::Particle>(this, bitmapDataAt(slot), values));
}

void DiveBellExplodeEffect::trigger(std::int32_t x, std::int32_t y) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    const double bs = Main::bitmapScaler;
    const double mc = Main::mcScaler;
    // Offsets are scaled by mcScaler here, while speeds and drifts are stored as passed, so
    // callers must already have multiplied them by the bitmap scale. With mcScaler at 0.5, an ox
    // of -230 starts 115 pixels left of the origin.
    auto part = [&](double ox, double oy, double vx, double vy, double dx, double dy, double r0,
                    double r1) {
        ParticleValues v;
        v.maxLife = LIFE;
        v.startPosX = ox * mc;
        v.startPosY = oy * mc;
        v.velX = vx;
        v.velY = vy;
        v.driftX = dx;
        v.driftY = dy;
        v.startRot = r0;
        v.endRot = r1;
        return v;
    };
    // The turbo parts spread at a slightly random speed and turn by less than a degree.
    auto spread = [&]() { return (0.5 + 0.01 * rand()) / 3 * bs; };
    if (isTurbo) {
        // The speed is drawn in its own statement, before the rand() for the rotation. Within one
        // argument list C++ leaves the order of the two draws open, and the same random stream
        // could then give different parts.
        double vx = -spread();
        addPart(boostBellTurboLeftId, part(-230, -170, vx, -0.5 * bs, 0, 0, 0, -rand()));
        vx = spread();
        addPart(boostBellTurboRightId, part(110, -170, vx, -0.5 * bs, 0, 0, 0, rand()));
        vx = -spread();
        addPart(boostBellTurboTailLeftId, part(-95, -270, vx, -bs / 3, 0, 0, 0, -rand()));
        vx = spread();
        addPart(boostBellTurboTailRightId, part(5, -270, vx, -bs / 3, 0, 0, 0, rand()));
    }
    // The two halves mirror each other: speed, sideways drift and rotation change sign, while both
    // rise at the same rate and drift upwards.
    addPart(boostBellLeftId,
            part(-172, -224, -0.6 / 3 * bs, -bs / 3, -0.01 / 3 * bs, -0.01 / 3 * bs, -0.2, -1));
    addPart(boostBellRightId,
            part(0, -224, 0.6 / 3 * bs, -bs / 3, 0.01 / 3 * bs, -0.01 / 3 * bs, 0.2, 1));
    // The ring has no sideways speed and starts upwards at 0.5 of the scale against a third for
    // the halves, so it climbs out from between them.
    addPart(boostBellRingId, part(-74, -140, 0, -0.5 * bs, 0, -0.01 / 3 * bs, 0, 0));
    if (isTurbo) {
        double vx = spread();
        addPart(boostBellTurboFrRightId, part(80, 0, vx, -bs / 3, 0, 0, 0, rand()));
        vx = -spread();
        addPart(boostBellTurboFrLeftId, part(-170, 5, vx, -bs / 3, 0, 0, 0, -rand()));
    }
    // Without this flag isFinished() would stay false even after the last part has gone.
    isTriggered = true;
}

} // namespace game
