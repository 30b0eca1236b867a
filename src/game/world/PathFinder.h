// The cheapest route across the tile grid (A*): open water costs a step, a solid block a step
// plus ten for every drill stroke it still needs, so a path may lead through rock.
#pragma once

#include "game/world/PathNode.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class TileNode;

class PathFinder {
public:
    static constexpr std::int32_t TURN_COST = 10;

    PathFinder();

    // Start to end, both included; empty when start is end or no route exists.
    std::vector<TileNode*> findPathToNode(TileNode* startNode, TileNode* endNode,
                                          std::int32_t drillStrength = 1);
    // Start to the tile holding the world point, both included; empty when no tile reached
    // holds it.
    std::vector<TileNode*> findPathToPoint(TileNode* startNode, const platform::Point& endPoint,
                                           std::int32_t drillStrength = 1);

    // What the last path found cost (steps and drill strokes, ten each); -1 after a search that
    // found none.
    std::int32_t pathCost() const { return lastCost; }
    // Records made so far: the pool grows to the largest search and never shrinks.
    size_t recordsMade() const { return records.size(); }

    std::vector<PathNode*> openList;
    std::vector<PathNode*> closedList;
    std::vector<PathNode*> freeList;
    platform::Point endPoint;

private:
    std::vector<TileNode*> search(TileNode* startNode, std::int32_t drillStrength);
    PathNode* takeRecord();
    std::int32_t estimate(const TileNode* node) const;
    bool holdsEndPoint(const TileNode* node) const;

    std::vector<std::unique_ptr<PathNode>> records;
    std::int32_t lastCost = -1;
};

} // namespace game
