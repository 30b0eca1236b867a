// Running and ending the tile shakes; a tile never has two at once.
#include "game/effects/Wobbler.h"

#include "platform/trace/Trace.h"

namespace game {

void Wobbler::wobble(TileNode* tile) {
    if (tile == nullptr) {
        platform::trace("Wobbler: no tile to shake");
        return;
    }
    for (WobbleInstance& running : activeList) {
        if (running.tile == tile) {
            running.reset();
            return;
        }
    }
    activeList.emplace_back(tile);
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
