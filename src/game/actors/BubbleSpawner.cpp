// The bubble vent.
#include "game/actors/BubbleSpawner.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/dive/Game.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "platform/display/Sprite.h"

namespace game {

// Starts a scenery bubble stream half a tile in from the record's position when built, and ends it
// in dispose(). The vent keeps only a raw pointer to the effect, so dispose() looks it up among
// the manager's live effects before using it. Without an effect manager or a record no stream
// starts.
BubbleSpawner::BubbleSpawner(std::int32_t x, std::int32_t y, std::int32_t zOrder,
                             std::optional<std::string> name, TileNode* originTile,
                             std::shared_ptr<ActorDef> record)
    : Spawner(x, y, false, false, zOrder, std::move(name), originTile, record) {
    if (Game::vfxMan == nullptr || !record) {
        return;
    }
    // The half side is added as a fraction and the result cut to a whole number: position 100 with
    // side 45 gives 122.5, so 122.
    const auto at = [](std::int32_t pos, std::int32_t side) {
        return static_cast<std::int32_t>(pos + side / 2.0);
    };
    const std::int32_t spawnX = at(record->x, Main::tileWidth);
    const std::int32_t spawnY = at(record->y, Main::tileHeight);
    bubbleEffectRef = Game::vfxMan->spawnEffect<BubbleEffect>(Game::foreground, spawnX, spawnY);
    bubbleEffectRef->startFlow(BubbleEffect::FLOW_TYPE_SCENERY);
    bubbleEffectRef->setSpawnX(spawnX);
    bubbleEffectRef->setSpawnY(spawnY);
}

void BubbleSpawner::dispose() {
    if (bubbleEffectRef == nullptr) {
        return;
    }
    // The effects may have gone first at the dive's end: only a stream the registry still runs
    // is ended.
    if (Game::vfxMan != nullptr) {
        for (const auto& live : Game::vfxMan->activeEffects()) {
            if (live.get() == bubbleEffectRef) {
                bubbleEffectRef->endFlow();
                break;
            }
        }
    }
    // Cleared so that a second dispose() does nothing.
    bubbleEffectRef = nullptr;
}

} // namespace game
