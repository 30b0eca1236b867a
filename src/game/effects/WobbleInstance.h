// One drilled tile's shake: twelve sideways offsets from where the tile stood when it began,
// then the tile is put back there.
#pragma once

#include "platform/geom/Point.h"

#include <array>
#include <cstdint>

namespace game {

class TileNode;

class WobbleInstance {
public:
    // World pixels, the same at every screen scale.
    static constexpr std::array<double, 12> SEQUENCE = {0, -6, -6, 6, 6, -2, -2, 2, 2, -1, 1, 0};

    explicit WobbleInstance(TileNode* tile);

    // One step: true while the shake goes on, false at its end, with the tile back at `pos`.
    bool advance();
    // Starts the offsets again; the tile keeps its present offset until the next step, and
    // still returns to where it stood before the first shake.
    void reset() { sequenceIdx = 0; }

    TileNode* tile;
    platform::Point pos;
    std::int32_t sequenceIdx = 0;
};

} // namespace game
