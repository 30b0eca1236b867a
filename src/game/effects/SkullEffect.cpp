// Skulls are bubble particles: they sway, slow sideways and end above the screen like bubbles,
// but fade out within two seconds.
#include "game/effects/SkullEffect.h"

#include "Main.h"
#include "game/effects/BubbleParticle.h"
#include "game/effects/EffectCamera.h"

namespace game {

// Bursts rising skull particles at a world point that holds its place as the camera moves. The
// constructor loads the picture once and keeps its slot in a static id that later instances reuse.
// burst() sets the point, emits and raises isTriggered; update() recomputes pos from the camera
// before the base class advances the particles.
SkullEffect::SkullEffect(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y,
                         std::int32_t /*cacheRandomCount*/)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y) {
    if (skullId == -1) {
        skullId = addBitmapData(scaledArt(ART, Main::bitmapScaler));
    }
}

std::int32_t SkullEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    return ParticleManager::update();
}

void SkullEffect::burst(std::int32_t x, std::int32_t y) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    const double bs = Main::bitmapScaler;
    const auto picture = bitmapDataAt(skullId);
    for (std::int32_t i = 0; i < SKULLS; ++i) {
        vorn::bitmapparticle::ParticleValues v;
        v.startPosX = (20 * rand() - 10) * bs;
        v.startPosY = (20 * rand() - 10) * bs;
        v.velX = 4 * rand() / 3 * bs;
        // A skull starting left of the centre goes left, so the burst spreads outwards: a start of
        // -4 with a rolled speed of 1 gives -1.
        if (v.startPosX < 0) {
            v.velX = -v.velX;
        }
        v.velY = -(1.8 + 1.5 * rand()) / 3 * bs;
        v.driftY = -0.05 * rand() / 3 * bs;
        v.maxLife = 60;
        v.startAlpha = 0.5;
        v.endAlpha = 0;
        v.startScaleX = v.startScaleY = 0.1;
        v.endScaleX = v.endScaleY = 0.25 + 0.15 * rand();
        emit<BubbleParticle>(nullptr, 0, picture, v);
    }
    isTriggered = true;
}

} // namespace game
