// The cheapest route across the tile grid.
#include "game/world/PathFinder.h"

#include "Main.h"
#include "game/world/TileNode.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace game {

// Finds routes with an A* search: both public calls store the target in endPoint, and search
// expands the cheapest open record until a tile containing that point is taken. A move costs
// TURN_COST, plus TURN_COST per drill stroke on a solid tile, so a detour through open tiles can
// beat drilling. The result lists tiles from start to target, and lastCost holds the total or -1
// without a route. Records are owned by `records` and return to freeList after each search for
// reuse.
PathFinder::PathFinder() = default;

std::vector<TileNode*> PathFinder::findPathToNode(TileNode* startNode, TileNode* endNode,
                                                  std::int32_t drillStrength) {
    if (!startNode || !endNode || startNode == endNode) {
        lastCost = -1;
        return {};
    }
    endPoint = endNode->pos;
    return search(startNode, drillStrength);
}

std::vector<TileNode*> PathFinder::findPathToPoint(TileNode* startNode,
                                                   const platform::Point& point,
                                                   std::int32_t drillStrength) {
    // Unlike findPathToNode, a target inside the start tile is searched normally and gives a path
    // of that one tile at cost 0.
    if (!startNode) {
        lastCost = -1;
        return {};
    }
    endPoint = point;
    return search(startNode, drillStrength);
}

PathNode* PathFinder::takeRecord() {
    if (!freeList.empty()) {
        PathNode* record = freeList.back();
        freeList.pop_back();
        return record;
    }
    // Each record is allocated separately, so the raw pointers in the lists and parent links stay
    // valid when the vector grows.
    records.push_back(std::make_unique<PathNode>());
    return records.back().get();
}

std::int32_t PathFinder::estimate(const TileNode* node) const {
    const auto d = static_cast<std::int32_t>(std::abs(endPoint.x - node->pos.x) +
                                             std::abs(endPoint.y - node->pos.y));
    // Whole tiles only: 130 pixels with 64 pixel tiles count as 2 moves.
    return d / Main::tileWidth * TURN_COST;
}

bool PathFinder::holdsEndPoint(const TileNode* node) const {
    // The right and bottom edges belong to the next tile, so a point on a shared border matches
    // only one of the two.
    return node->pos.x <= endPoint.x && endPoint.x < node->pos.x + Main::tileWidth &&
           node->pos.y <= endPoint.y && endPoint.y < node->pos.y + Main::tileHeight;
}

std::vector<TileNode*> PathFinder::search(TileNode* startNode, std::int32_t drillStrength) {
    if (drillStrength < 1) {
        // A stroke that removes nothing would make every block cost without end.
        platform::trace("Path finder: drill strength " + std::to_string(drillStrength) +
                        " read as 1");
        drillStrength = 1;
    }
    openList.clear();
    closedList.clear();
    PathNode* start = takeRecord();
    start->mapNode = startNode;
    start->parent = nullptr;
    start->g = 0;
    start->h = estimate(startNode);
    start->f = start->g + start->h;
    openList.push_back(start);

    PathNode* found = nullptr;
    while (!openList.empty()) {
        // The first entry, unless an entry from the end is strictly cheaper.
        size_t best = 0;
        for (size_t i = openList.size(); i-- > 0;) {
            if (openList[i]->f < openList[best]->f) {
                best = i;
            }
        }
        PathNode* current = openList[best];
        openList[best] = openList.back();
        openList.pop_back();
        closedList.push_back(current);
        // Tested when a tile is taken, not when it is first seen, so a cheaper way to the target
        // can still replace an earlier one.
        if (holdsEndPoint(current->mapNode)) {
            found = current;
            break;
        }
        for (TileNode* next : current->mapNode->leaves) {
            if (!next) {
                continue;
            }
            bool closed = false;
            for (size_t i = closedList.size(); i-- > 0;) {
                if (closedList[i]->mapNode == next) {
                    closed = true;
                    break;
                }
            }
            if (closed) {
                continue;
            }
            std::int32_t cost = current->g + TURN_COST;
            if (next->isSolid) {
                // Rounded up, as a partial stroke is still a stroke: 10 hit points at strength 4
                // take 3, making the step 4 * TURN_COST with the move.
                const auto strokes = static_cast<std::int32_t>(
                    std::ceil(static_cast<double>(next->hitPoints) / drillStrength));
                cost += strokes * TURN_COST;
            }
            PathNode* open = nullptr;
            for (size_t i = openList.size(); i-- > 0;) {
                if (openList[i]->mapNode == next) {
                    open = openList[i];
                    break;
                }
            }
            if (!open) {
                PathNode* record = takeRecord();
                record->mapNode = next;
                record->parent = current;
                record->g = cost;
                record->h = estimate(next);
                record->f = record->g + record->h;
                openList.push_back(record);
            } else if (open->f > cost + open->h) {
                open->g = cost;
                open->f = open->g + open->h;
                open->parent = current;
            }
        }
    }

    std::vector<TileNode*> path;
    lastCost = found ? found->g : -1;
    if (found) {
        // Parent links lead from target to start, so the length is counted first and the path
        // filled from its end.
        size_t length = 0;
        for (PathNode* step = found; step; step = step->parent) {
            ++length;
        }
        path.resize(length);
        for (PathNode* step = found; step; step = step->parent) {
            path[--length] = step->mapNode;
        }
    }
    // Runs whether or not a route was found, so every record can be reused. The path holds tiles,
    // not records, and is unaffected.
    while (!openList.empty()) {
        freeList.push_back(openList.back());
        openList.pop_back();
    }
    while (!closedList.empty()) {
        freeList.push_back(closedList.back());
        closedList.pop_back();
    }
    return path;
}

} // namespace game
