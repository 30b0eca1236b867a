// The shared end of a pick-up, for floating and fixed loot alike.
#include "game/actors/LootPickup.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/dive/Game.h"
#include "game/effects/StarEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "platform/display/DisplayObject.h"
#include "utils/InventoryManager.h"

namespace game {

// Ends a pick-up in a fixed order: a star burst at the picture's middle, then the coins into the
// inventory, then the label on the HUD. Loot at (100, 40) with a picture of 30 by 20 bursts at
// (115, 50), and without a picture it bursts at its own position. A coin value of 0 or less gives
// stars alone.
void LootPickup::finish(const Actor& loot, const std::string& starType, std::int32_t coinValue,
                        const std::optional<std::string>& displayName) {
    const double width = loot.renderObject ? loot.renderObject->width() : 0;
    const double height = loot.renderObject ? loot.renderObject->height() : 0;
    const auto cx = static_cast<std::int32_t>(loot.worldX + width / 2);
    const auto cy = static_cast<std::int32_t>(loot.worldY + height / 2);
    if (Game::vfxMan != nullptr) {
        Game::vfxMan->spawnEffect<StarEffect>(Game::foreground, cx, cy)->burst(cx, cy, starType);
    }
    if (coinValue > 0) {
        if (Main::inventory != nullptr) {
            Main::inventory->addCoins(coinValue);
        }
        if (Main::hudMan != nullptr) {
            Main::hudMan->triggerCollectAnim(loot.worldX, loot.worldY, coinValue, displayName);
        }
    }
}

} // namespace game
