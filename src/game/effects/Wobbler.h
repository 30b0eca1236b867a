// The shake of drilled tiles: each struck tile steps through twelve sideways offsets and is then
// handed back, once, for the dive to break when its hit points are gone.
#pragma once

#include "platform/geom/Point.h"

#include <array>
#include <vector>

namespace game {

class TileNode;

class Wobbler {
public:
    static constexpr std::array<double, 12> SEQUENCE = {0, -6, -6, 6, 6, -2, -2, 2, 2, -1, 1, 0};

    // Starts the shake of the tile, or restarts it from its beginning.
    void wobble(TileNode* tile);
    // One step of every running shake; true when any ran at the start of the call.
    bool update();
    // The tile of one ended shake (the latest ended first), or null.
    TileNode* getCompletedAnim();
    std::size_t activeCount() const { return activeList.size(); }

private:
    struct WobbleInstance {
        TileNode* tile;
        platform::Point pos;
        int sequenceIdx = 0;
        bool advance();
    };
    std::vector<WobbleInstance> activeList;
    std::vector<WobbleInstance> finishedList;
};

} // namespace game
