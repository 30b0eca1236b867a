// Each tile of the blast plays the sheet's cells 0 to 10 once, one element a tick, and stands
// still; a ring's tiles take their first step in the tick they appear.
#include "game/effects/MineExplodeEffect.h"

#include "Main.h"
#include "game/effects/EffectCamera.h"
#include "vorn/bitmapparticle/AnimParticle.h"

#include <vector>

namespace game {

// Runs the blast from a tick count: burst() places the centre tile and restarts the count, and
// update() adds a ring when the count reaches each trigger value. The origin follows the camera at
// every step, so the blast stays on its world point. The sheet's slot is static and filled by the
// first instance only.
MineExplodeEffect::MineExplodeEffect(platform::DisplayObjectContainer* target, std::int32_t x,
                                     std::int32_t y, std::int32_t /*cacheRandomCount*/,
                                     std::int32_t /*preCacheParticles*/)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y) {
    if (explosionId == -1) {
        explosionId = addBitmapData(scaledArt(ART, Main::bitmapScaler));
    }
}

void MineExplodeEffect::burst(std::int32_t x, std::int32_t y) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    // Restarting the count lets an effect that is burst again produce both rings once more.
    ticks = 0;
    isTriggered = true;
    addTile(0, 0);
}

std::int32_t MineExplodeEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    ++ticks;
    // The rings hang on exact values, so the count must grow by one per call; a skipped value
    // would lose a ring.
    if (ticks == INNER_TRIGGER) {
        for (const auto& tile : INNER_RING) {
            addTile(tile[0], tile[1]);
        }
    } else if (ticks == OUTER_TRIGGER) {
        for (const auto& tile : OUTER_RING) {
            addTile(tile[0], tile[1]);
        }
    }
    return ParticleManager::update();
}

void MineExplodeEffect::addTile(std::int32_t column, std::int32_t row) {
    vorn::bitmapparticle::ParticleValues v;
    // One tick of life for each element, so a tile lives for 28 ticks.
    v.maxLife = static_cast<std::int32_t>(ANIM_SEQUENCE.size());
    v.startPosX = column * Main::tileWidth;
    v.startPosY = row * Main::tileHeight;
    // Particles on the free list were built below with the same sheet and sequence, so reuse
    // passes only the new values and no picture.
    if (!freeList.empty()) {
        auto particle = std::move(freeList.back());
        freeList.pop_back();
        particle->init(nullptr, v);
        addParticle(std::move(particle));
        return;
    }
    addParticle(std::make_shared<vorn::bitmapparticle::AnimParticle>(
        this, bitmapDataAt(explosionId), Main::tileWidth, Main::tileHeight, SHEET_COLUMNS,
        SHEET_ROWS, std::vector<std::int32_t>(ANIM_SEQUENCE.begin(), ANIM_SEQUENCE.end()), false,
        v));
}

} // namespace game
