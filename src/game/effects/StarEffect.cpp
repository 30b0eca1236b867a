// The dive's loot stars: the ring at the bitmap scale, following the camera.
#include "game/effects/StarEffect.h"

#include "Main.h"
#include "game/effects/EffectCamera.h"

namespace game {

StarEffect::StarEffect(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y,
                       std::int32_t /*cacheRandomCount*/)
    : StarRing(target, static_cast<std::int32_t>(x - cameraX()),
               static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y) {
    if (starId == -1) {
        starId = addBitmapData(scaledArt(ART, Main::bitmapScaler));
    }
}

void StarEffect::dispose() {
    // Every star effect goes with the dive's registry, so the next dive starts from 0.
    count = 0;
    ParticleManager::dispose();
}

std::int32_t StarEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    const std::int32_t ended = ParticleManager::update();
    count -= ended;
    return ended;
}

void StarEffect::burst(std::int32_t x, std::int32_t y, const std::string& type) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    throwRing(type, Main::bitmapScaler, 20, starId, &count);
}

} // namespace game
