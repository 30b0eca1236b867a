// One record of a path search: a tile, the record it was reached from, and its costs. Pooled by
// the path finder.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class TileNode;

class PathNode {
public:
    TileNode* mapNode = nullptr;
    PathNode* parent = nullptr;
    std::int32_t g = 0;
    std::int32_t h = 0;
    std::int32_t f = 0;

    std::string toString() const;
};

} // namespace game
