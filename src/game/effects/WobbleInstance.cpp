// A tile shake moves only the tile's x; the end puts the whole position back.
#include "game/effects/WobbleInstance.h"

#include "game/world/TileNode.h"

namespace game {

WobbleInstance::WobbleInstance(TileNode* tile) : tile(tile), pos(tile->pos) {}

bool WobbleInstance::advance() {
    ++sequenceIdx;
    if (sequenceIdx < static_cast<std::int32_t>(SEQUENCE.size())) {
        tile->pos.x = pos.x + SEQUENCE[static_cast<std::size_t>(sequenceIdx)];
        return true;
    }
    tile->pos = pos;
    return false;
}

} // namespace game
