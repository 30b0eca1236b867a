// Tile shakes move the tile's own world position and put it back where the first shake began.
#include "game/effects/Wobbler.h"

#include "game/world/TileNode.h"

namespace game {

bool Wobbler::WobbleInstance::advance() {
    ++sequenceIdx;
    if (sequenceIdx < static_cast<int>(SEQUENCE.size())) {
        tile->pos.x = pos.x + SEQUENCE[static_cast<std::size_t>(sequenceIdx)];
        return true;
    }
    tile->pos = pos;
    return false;
}

void Wobbler::wobble(TileNode* tile) {
    if (tile == nullptr) {
        return;
    }
    for (WobbleInstance& running : activeList) {
        if (running.tile == tile) {
            running.sequenceIdx = 0;
            return;
        }
    }
    activeList.push_back({tile, tile->pos});
}

bool Wobbler::update() {
    const bool ran = !activeList.empty();
    // Compacted in place, keeping the order of the shakes that go on.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < activeList.size(); ++i) {
        if (activeList[i].advance()) {
            activeList[kept++] = activeList[i];
        } else {
            finishedList.push_back(activeList[i]);
        }
    }
    activeList.erase(activeList.begin() + static_cast<std::ptrdiff_t>(kept), activeList.end());
    return ran;
}

TileNode* Wobbler::getCompletedAnim() {
    if (finishedList.empty()) {
        return nullptr;
    }
    TileNode* tile = finishedList.back().tile;
    finishedList.pop_back();
    return tile;
}

} // namespace game
