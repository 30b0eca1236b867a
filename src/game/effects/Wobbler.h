// The shake of drilled tiles: each struck tile runs one WobbleInstance, and its tile is handed
// back once when the shake ends, for the dive to break when its hit points are gone.
#pragma once

#include "game/effects/WobbleInstance.h"

#include <cstddef>
#include <vector>

namespace game {

class TileNode;

class Wobbler {
public:
    Wobbler() = default;

    // Starts the shake of the tile, or restarts the one it already has.
    void wobble(TileNode* tile);
    // One step of every running shake; true when any ran at the start of the call, also when
    // it ended in this call.
    bool update();
    // The tile of one ended shake (of those ended together, the one begun last first), or null.
    TileNode* getCompletedAnim();

    std::size_t activeCount() const { return activeList.size(); }
    std::size_t finishedCount() const { return finishedList.size(); }

private:
    // In the order the shakes began.
    std::vector<WobbleInstance> activeList;
    std::vector<WobbleInstance> finishedList;
};

} // namespace game
