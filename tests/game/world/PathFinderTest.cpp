// The path finder over small hand-linked grids: costs of water and rock, the tie rule's fixed
// routes, missing links, points off the grid and the pooled records.
#include "WorldFixture.h"

#include "game/world/PathFinder.h"

using game::PathFinder;
using game::TileNode;

namespace {

// A grid of `rows` text lines: '.' open water, a digit a block of that many hit points, ' ' no
// tile. Neighbouring tiles are linked both ways.
class Grid {
public:
    explicit Grid(const std::vector<std::string>& rows) {
        worldtest::setTileSize(31);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const char cell = rows[r][c];
                if (cell == ' ') {
                    continue;
                }
                const bool open = cell == '.';
                tiles[{int(c), int(r)}] =
                    std::make_unique<TileNode>(open ? TileNode::EMPTY_TILE : 0, 0, 0, 2,
                                               open ? 0 : cell - '0', 31.0 * c, 31.0 * r);
            }
        }
        for (auto& [at, tile] : tiles) {
            if (TileNode* east = get(at.first + 1, at.second)) {
                link(tile.get(), TileNode::EAST, east);
            }
            if (TileNode* south = get(at.first, at.second + 1)) {
                link(tile.get(), TileNode::SOUTH, south);
            }
        }
    }
    TileNode* get(int c, int r) const {
        auto it = tiles.find({c, r});
        return it == tiles.end() ? nullptr : it->second.get();
    }
    static void link(TileNode* a, int side, TileNode* b) {
        a->leaves[side] = b;
        b->leaves[(side + 2) % 4] = a;
    }
    static void unlink(TileNode* a, int side) {
        TileNode* b = a->leaves[side];
        a->leaves[side] = nullptr;
        b->leaves[(side + 2) % 4] = nullptr;
    }
    // The cells of a path as (column, row).
    static std::vector<std::pair<int, int>> cells(const std::vector<TileNode*>& path) {
        std::vector<std::pair<int, int>> out;
        for (const TileNode* tile : path) {
            out.emplace_back(int(tile->pos.x / 31), int(tile->pos.y / 31));
        }
        return out;
    }

private:
    std::map<std::pair<int, int>, std::unique_ptr<TileNode>> tiles;
};

using Cells = std::vector<std::pair<int, int>>;

TEST(PathFinder, StartAndEndAndShortRoutes) {
    Grid grid({"...", "...", "..."});
    PathFinder finder;
    TileNode* start = grid.get(0, 0);
    EXPECT_TRUE(finder.findPathToNode(start, start).empty());
    EXPECT_EQ(finder.pathCost(), -1);
    // A point inside the start tile: the start alone.
    EXPECT_EQ(Grid::cells(finder.findPathToPoint(start, {30.9, 0.5})), (Cells{{0, 0}}));
    EXPECT_EQ(finder.pathCost(), 0);
    EXPECT_EQ(Grid::cells(finder.findPathToNode(start, grid.get(2, 0))),
              (Cells{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(finder.pathCost(), 20);
    // Corner to corner: the open-list rule and the neighbour order fix one of the six routes.
    EXPECT_EQ(Grid::cells(finder.findPathToNode(start, grid.get(2, 2))),
              (Cells{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}));
    // The same grid always gives the same route.
    EXPECT_EQ(Grid::cells(finder.findPathToNode(start, grid.get(2, 2))),
              (Cells{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}));
}

TEST(PathFinder, BlocksCostAStepAndTenPerStroke) {
    struct Case {
        char hitPoints;
        std::int32_t strength;
        std::int32_t enterCost;
    };
    for (const Case& c : std::vector<Case>{
             {'1', 1, 20}, {'3', 1, 40}, {'3', 2, 30}, {'4', 2, 30}, {'5', 3, 30}, {'3', 0, 40}}) {
        SCOPED_TRACE(std::string(1, c.hitPoints) + " at " + std::to_string(c.strength));
        Grid grid({std::string(".") + c.hitPoints});
        PathFinder finder;
        EXPECT_EQ(Grid::cells(finder.findPathToNode(grid.get(0, 0), grid.get(1, 0), c.strength)),
                  (Cells{{0, 0}, {1, 0}}));
        EXPECT_EQ(finder.pathCost(), c.enterCost);
    }
}

TEST(PathFinder, ThroughRockWhenCheaperThanAround) {
    // Straight through a 1-hp block (an extra 10) beats two extra open steps (20).
    Grid cheap({"...", ".1.", "..."});
    PathFinder finder;
    EXPECT_EQ(Grid::cells(finder.findPathToNode(cheap.get(0, 1), cheap.get(2, 1))),
              (Cells{{0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(finder.pathCost(), 30);
    // A 3-hp block (an extra 30) loses to the detour.
    Grid dear({"...", ".3.", "..."});
    const auto around = Grid::cells(finder.findPathToNode(dear.get(0, 1), dear.get(2, 1)));
    EXPECT_EQ(around.size(), 5u);
    EXPECT_EQ(finder.pathCost(), 40);
    // A drill of strength 3 makes it one stroke again.
    EXPECT_EQ(Grid::cells(finder.findPathToNode(dear.get(0, 1), dear.get(2, 1), 3)),
              (Cells{{0, 1}, {1, 1}, {2, 1}}));
}

TEST(PathFinder, MissingLinksAndPointsOffTheGrid) {
    Grid grid({"..", ".."});
    PathFinder finder;
    Grid::unlink(grid.get(0, 0), TileNode::EAST);
    // The tile beyond the missing link is reached the long way round.
    EXPECT_EQ(Grid::cells(finder.findPathToNode(grid.get(0, 0), grid.get(1, 0))),
              (Cells{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    Grid::unlink(grid.get(1, 1), TileNode::NORTH);
    EXPECT_TRUE(finder.findPathToNode(grid.get(0, 0), grid.get(1, 0)).empty());
    EXPECT_EQ(finder.pathCost(), -1);
    EXPECT_TRUE(finder.findPathToPoint(grid.get(0, 0), {62, 0}).empty());
    EXPECT_TRUE(finder.findPathToPoint(grid.get(0, 0), {-1, 0}).empty());
    EXPECT_TRUE(finder.findPathToPoint(nullptr, {0, 0}).empty());
}

TEST(PathFinder, RepeatedSearchesReuseTheirRecords) {
    Grid grid({".....", ".333.", ".....", "....."});
    PathFinder finder;
    const auto first = finder.findPathToNode(grid.get(0, 0), grid.get(4, 3));
    const size_t made = finder.recordsMade();
    EXPECT_GT(made, 0u);
    EXPECT_EQ(finder.freeList.size(), made);
    EXPECT_EQ(finder.findPathToNode(grid.get(0, 0), grid.get(4, 3)), first);
    EXPECT_EQ(finder.recordsMade(), made);
    // A failing search expands every tile: at most one record each.
    EXPECT_TRUE(finder.findPathToPoint(grid.get(0, 0), {1000, 1000}).empty());
    EXPECT_EQ(finder.findPathToNode(grid.get(0, 0), grid.get(4, 3)), first);
    EXPECT_EQ(finder.recordsMade(), 20u);
    EXPECT_TRUE(finder.openList.empty());
    EXPECT_TRUE(finder.closedList.empty());
}

} // namespace
