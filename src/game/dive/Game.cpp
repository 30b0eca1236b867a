// One dive.
#include "game/dive/Game.h"

#include "game/world/TileLayer.h"

namespace game {

TileNode* Game::getTileAt(std::int32_t x, std::int32_t y) {
    return tileLayer1 ? tileLayer1->getTileAt(x, y) : nullptr;
}

} // namespace game
