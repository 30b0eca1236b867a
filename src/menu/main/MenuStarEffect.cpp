// Disposing an effect takes only its own stars off the shared count, so the cap holds for the
// bursts still running.
#include "menu/main/MenuStarEffect.h"

namespace menu {

MenuStarEffect::MenuStarEffect(platform::DisplayObjectContainer* target, std::int32_t x,
                               std::int32_t y, std::int32_t /*cacheRandomCount*/)
    : StarRing(target, x, y) {
    if (starId == -1) {
        starId = addBitmapData(scaledArt(ART, SCALER));
    }
}

void MenuStarEffect::dispose() {
    count -= static_cast<std::int32_t>(activeList.size());
    ParticleManager::dispose();
}

std::int32_t MenuStarEffect::update() {
    const std::int32_t ended = ParticleManager::update();
    count -= ended;
    return ended;
}

void MenuStarEffect::burst(std::int32_t x, std::int32_t y, const std::string& type) {
    pos = {double(x), double(y)};
    // Drawn at four times the art, the ring flies at that scale.
    throwRing(type, SCALER, 60, starId, &count);
}

} // namespace menu
