// The tile grid over the game's own data: the first block and the open row, growth under long
// random camera walks (the graph's invariants), explored ground, the boost channel, look-ups
// and the emptying of tiles.
#include "WorldFixture.h"

#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <random>

using game::TileLayer;
using game::TileNode;

namespace {

constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// Records the prefab attachments that growth asks for.
class RecordingLayer : public TileLayer {
public:
    using TileLayer::TileLayer;
    struct Call {
        char side;
        TileNode* attach;
        std::int32_t offset;
    };
    std::vector<Call> prefabCalls;
    // When set, the attachments are made as well as recorded.
    bool attach = false;

protected:
    void prefabLeft(TileNode* node, std::int32_t offset) override {
        prefabCalls.push_back({'L', node, offset});
        if (attach) {
            TileLayer::prefabLeft(node, offset);
        }
    }
    void prefabRight(TileNode* node, std::int32_t offset) override {
        prefabCalls.push_back({'R', node, offset});
        if (attach) {
            TileLayer::prefabRight(node, offset);
        }
    }
    void prefabBottom(TileNode* node, std::int32_t offset) override {
        prefabCalls.push_back({'B', node, offset});
        if (attach) {
            TileLayer::prefabBottom(node, offset);
        }
    }
};

worldtest::RealTables& realTables() {
    static worldtest::RealTables tables;
    return tables;
}

// A dive's world started the way the dive starts it: the camera's top at row 13 (or its bottom
// at the boost depth), the first block, the start shaft of a plain dive, the camera centred on
// the start tile's centre (x at least 0), the corners.
struct World {
    platform::TraceCapture quiet; // the top edge writes a line per tile
    int tw, th, floorLevel;
    game::Viewport viewPort;
    std::unique_ptr<game::PrefabData> templates;
    std::unique_ptr<game::PrefabData> locations;
    game::ContentGenerator generator;
    RecordingLayer layer;

    // With `prefabs`, the game's own prefab sets are attached at new ground.
    World(int width, int height, std::uint64_t seed, const std::string& boost = "No boost",
          bool prefabs = false)
        : tw((Main::computeScreenMetrics(width, height, std::nullopt), Main::tileWidth)),
          th(Main::tileHeight), floorLevel(10 * th), viewPort(0, 0, width, height),
          templates(prefabs ? realTables().templates() : nullptr),
          locations(prefabs ? realTables().locations() : nullptr),
          generator(*realTables().tiles, *realTables().genParams, templates.get(), locations.get(),
                    nullptr, floorLevel),
          layer(nullptr, nullptr, &viewPort, nullptr, &generator, tw, th, floorLevel) {
        layer.attach = prefabs;
        if (prefabs) {
            game::Game::tileLayer1 = &layer; // the prefab builder tests the channel through it
        }
        platform::random().seed(seed);
        const int rows = boost == "Super boost" ? 125 : boost == "Turbo boost" ? 290 : 13;
        const bool boosted = rows != 13;
        viewPort.y = boosted ? rows * th - height : rows * th;
        if (boosted) {
            layer.setBoostChannel(viewPort.focusX(), 5 * tw, rows * th);
        }
        layer.populate();
        TileNode* start = layer.getTileAt(viewPort.focusX(), viewPort.focusY());
        EXPECT_TRUE(start);
        if (!boosted && start) {
            std::vector<TileNode*> shaft;
            for (TileNode* t = start; t; t = t->leaves[N]) {
                shaft.push_back(t);
            }
            layer.removeTiles(shaft);
        }
        if (start) {
            viewPort.setFocusX(static_cast<std::int32_t>(start->pos.x + tw / 2.0));
        }
        if (viewPort.x < 0) {
            viewPort.x = 0;
        }
        layer.initViewport();
    }
    ~World() { game::Game::tileLayer1 = nullptr; }

    void move(double dx, double dy) {
        viewPort.x += dx;
        viewPort.y += dy;
        layer.viewportMoved();
    }
    void moveTiles(int columns, int rows) {
        for (int i = 0; i < std::abs(columns); ++i) {
            move(columns < 0 ? -tw : tw, 0);
        }
        for (int i = 0; i < std::abs(rows); ++i) {
            move(0, rows < 0 ? -th : th);
        }
    }
    long column(const TileNode* t) const { return std::lround(t->pos.x / tw); }
    long row(const TileNode* t) const { return std::lround(t->pos.y / th); }
    std::uint64_t draws() const { return platform::random().gameplay().draws(); }
};

// The whole linked graph: on the lattice, one tile a cell, links paired and between cells that
// share a side, nothing above the open row, the open row without north links.
void expectGraphSound(const World& w) {
    std::set<std::pair<long, long>> cells;
    for (const TileNode* tile : worldtest::reachable(w.layer.rootNode)) {
        ASSERT_EQ(std::fmod(tile->pos.x, w.tw), 0) << tile->toString();
        ASSERT_EQ(std::fmod(tile->pos.y, w.th), 0) << tile->toString();
        ASSERT_GE(w.row(tile), 9) << tile->toString();
        ASSERT_TRUE(cells.insert({w.column(tile), w.row(tile)}).second)
            << "two tiles in one cell: " << tile->toString();
        if (w.row(tile) == 9) {
            ASSERT_FALSE(tile->leaves[N]);
            ASSERT_FALSE(tile->isSolid);
        }
        const double dx[4] = {0, double(w.tw), 0, -double(w.tw)};
        const double dy[4] = {-double(w.th), 0, double(w.th), 0};
        for (int side = 0; side < 4; ++side) {
            const TileNode* next = tile->leaves[side];
            if (!next) {
                continue;
            }
            ASSERT_EQ(next->leaves[(side + 2) % 4], tile) << "unpaired link " << side;
            ASSERT_EQ(next->pos, platform::Point(tile->pos.x + dx[side], tile->pos.y + dy[side]));
        }
    }
}

// The growth window holds a tile in every cell, linked to its neighbours inside the window; the
// corners stay on the seabed; the visible corners cover the camera's corners.
void expectWindowSound(const World& w) {
    const TileLayer& layer = w.layer;
    const TileNode* gtl = layer.growTopLeftNode;
    const TileNode* gbr = layer.growBottomRightNode;
    for (const TileNode* corner :
         std::vector<const TileNode*>{layer.topLeftNode, layer.bottomRightNode, gtl, gbr}) {
        ASSERT_TRUE(corner);
        ASSERT_GE(corner->pos.y, w.floorLevel) << corner->toString();
    }
    const TileNode* rowStart = gtl;
    for (long r = w.row(gtl); r <= w.row(gbr); ++r) {
        ASSERT_TRUE(rowStart) << "row " << r;
        const TileNode* t = rowStart;
        for (long c = w.column(gtl); c <= w.column(gbr); ++c) {
            ASSERT_TRUE(t) << "cell " << c << "," << r;
            ASSERT_EQ(w.column(t), c);
            ASSERT_EQ(w.row(t), r);
            if (r < w.row(gbr)) {
                ASSERT_TRUE(t->leaves[S]) << t->toString();
            }
            t = c < w.column(gbr) ? t->leaves[E] : nullptr;
        }
        rowStart = r < w.row(gbr) ? rowStart->leaves[S] : nullptr;
    }
    const TileNode* tl = layer.topLeftNode;
    const TileNode* br = layer.bottomRightNode;
    ASSERT_TRUE(w.column(gtl) <= w.column(tl) && w.column(br) <= w.column(gbr));
    ASSERT_TRUE(w.row(gtl) <= w.row(tl) && w.row(br) <= w.row(gbr));
    const game::Viewport& v = w.viewPort;
    ASSERT_LE(tl->pos.x, v.x);
    ASSERT_LE(v.x, tl->pos.x + w.tw);
    ASSERT_LE(br->pos.x, v.right());
    ASSERT_LE(v.right(), br->pos.x + w.tw);
    if (v.y >= w.floorLevel) {
        ASSERT_LE(tl->pos.y, v.y);
        ASSERT_LE(v.y, tl->pos.y + w.th);
    }
    if (v.bottom() >= w.floorLevel) {
        ASSERT_LE(br->pos.y, v.bottom());
        ASSERT_LE(v.bottom(), br->pos.y + w.th);
    }
}

TEST(TileLayer, RandomWalksKeepTheGraphSound) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{960, 640}, Size{1366, 768}, Size{1920, 1080}, Size{2400, 1080}}) {
        for (std::uint64_t seed : {1u, 7u, 2024u}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " seed " +
                         std::to_string(seed));
            World w(size.width, size.height, seed);
            expectGraphSound(w);
            expectWindowSound(w);
            std::mt19937 walk(static_cast<std::uint32_t>(seed));
            std::uniform_int_distribution<int> speed(-w.tw, w.tw);
            std::uniform_int_distribution<int> run(5, 40);
            double highest = w.viewPort.y;
            for (int moves = 0; moves < 2000;) {
                // Runs of one velocity, each axis at most a tile a frame; now and then a climb
                // far above the seabed.
                const int dx = speed(walk);
                const int dy = run(walk) > 36 ? -w.th : speed(walk);
                for (int n = run(walk); n > 0 && moves < 2000; --n, ++moves) {
                    w.move(dx, dy);
                    highest = std::min(highest, w.viewPort.y);
                    expectWindowSound(w);
                    if (::testing::Test::HasFatalFailure()) {
                        return;
                    }
                }
                if (moves % 200 < 40) {
                    expectGraphSound(w);
                }
            }
            expectGraphSound(w);
            EXPECT_LT(highest, w.floorLevel); // the walk did reach above the seabed
        }
    }
}

TEST(TileLayer, RandomWalksWithPrefabsKeepTheGraphSound) {
    struct Size {
        int width, height;
    };
    size_t attached = 0;
    for (const Size size : {Size{960, 640}, Size{1920, 1080}, Size{2400, 1080}}) {
        for (std::uint64_t seed : {3u, 17u}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " seed " +
                         std::to_string(seed));
            World w(size.width, size.height, seed, "No boost", true);
            std::mt19937 walk(static_cast<std::uint32_t>(seed));
            std::uniform_int_distribution<int> speed(-w.tw, w.tw);
            std::uniform_int_distribution<int> run(5, 40);
            for (int moves = 0; moves < 2000;) {
                const int dx = speed(walk);
                const int dy = run(walk) > 36 ? -w.th : speed(walk);
                for (int n = run(walk); n > 0 && moves < 2000; --n, ++moves) {
                    w.move(dx, dy);
                    expectWindowSound(w);
                    if (::testing::Test::HasFatalFailure()) {
                        return;
                    }
                }
                if (moves % 200 < 40) {
                    expectGraphSound(w);
                }
            }
            expectGraphSound(w);
            attached += w.generator.prefabGenerator->allNodes().size();
            // Every prefab cell lies inside the explored bounds.
            for (const TileNode& cell : w.generator.prefabGenerator->allNodes()) {
                ASSERT_TRUE(w.layer.mapBounds.left() <= cell.pos.x &&
                            cell.pos.x < w.layer.mapBounds.right() &&
                            w.layer.mapBounds.top() <= cell.pos.y &&
                            cell.pos.y < w.layer.mapBounds.bottom())
                    << cell.toString();
            }
        }
    }
    EXPECT_GT(attached, 0u); // the walks did attach prefabs
}

TEST(TileLayer, GrowthInsideAnAttachedPrefabIsNotNewTerritory) {
    size_t attachedLeft = 0;
    for (std::uint64_t seed : {2u, 5u, 9u}) {
        SCOPED_TRACE(seed);
        World w(960, 640, seed, "No boost", true);
        w.moveTiles(0, 4);
        double prefabLeft = w.layer.mapBounds.left();
        for (int i = 0; i < 60; ++i) {
            const size_t calls = w.layer.prefabCalls.size();
            const size_t cells = w.generator.prefabGenerator->allNodes().size();
            w.move(-w.tw, 0);
            if (w.layer.prefabCalls.size() > calls) {
                // A new-territory line lies beyond every prefab attached before it.
                EXPECT_LT(w.layer.prefabCalls.back().attach->pos.x, prefabLeft);
            }
            if (w.generator.prefabGenerator->allNodes().size() > cells) {
                prefabLeft = w.generator.prefabCorners[0]->pos.x;
                EXPECT_EQ(w.layer.mapBounds.left(), prefabLeft);
                ++attachedLeft;
            }
        }
        expectGraphSound(w);
    }
    EXPECT_GT(attachedLeft, 0u);
}

TEST(TileLayer, FirstBlockBelowTheSeabedKeepsItsOpenRowOpen) {
    World w(960, 640, 3);
    TileLayer& layer = w.layer;
    // The camera's top is at row 13: the block starts there, three columns left of the camera.
    EXPECT_EQ(w.row(layer.rootNode), 13);
    EXPECT_EQ(layer.mapBounds.top(), 13 * w.th);
    std::vector<TileNode*> openRow;
    for (TileNode* t = layer.floorLeftNode; t; t = t->leaves[E]) {
        openRow.push_back(t);
        EXPECT_EQ(w.row(t), 9);
        EXPECT_FALSE(t->leaves[S]);
        EXPECT_EQ(std::count(layer.edgesB.begin(), layer.edgesB.end(), t), 1);
        EXPECT_EQ(t->minedId, -1);
        EXPECT_EQ(t->minedColour, 1u);
        EXPECT_EQ(t->type, 0);
    }
    EXPECT_EQ(openRow.back(), layer.floorRightNode);
    EXPECT_EQ(w.column(openRow.front()), w.column(layer.rootNode));
    EXPECT_EQ(layer.getTileAt(int(openRow[2]->pos.x) + 1, w.floorLevel - 1), nullptr);

    // Up to the seabed: row 10 is grown from below, then the up step joins it to the open row.
    w.moveTiles(0, -6);
    for (TileNode* t = layer.growTopLeftNode; t && t->pos.x <= layer.growBottomRightNode->pos.x;
         t = t->leaves[E]) {
        EXPECT_EQ(w.row(t), 10);
        ASSERT_TRUE(t->leaves[N]) << t->toString();
        EXPECT_EQ(w.row(t->leaves[N]), 9);
        EXPECT_EQ(t->leaves[N]->leaves[S], t);
    }
    // Once linked, a point of the open row finds its tile.
    TileNode* above = layer.getTileAt(int(layer.topLeftNode->pos.x) + 2, w.floorLevel - 2);
    ASSERT_TRUE(above);
    EXPECT_EQ(above, layer.topLeftNode->leaves[N]);
    EXPECT_EQ(layer.getTileAt(int(layer.topLeftNode->pos.x) + 2, w.floorLevel - w.th - 1), nullptr);
    // New columns at the seabed find their open-row tile as their top end.
    w.moveTiles(-8, 0);
    w.moveTiles(12, 0);
    w.moveTiles(12, 0);
    for (TileNode* t = layer.floorLeftNode; t; t = t->leaves[E]) {
        if (t->pos.x >= layer.growTopLeftNode->pos.x &&
            t->pos.x <= layer.growBottomRightNode->pos.x) {
            ASSERT_TRUE(t->leaves[S]) << t->toString();
            EXPECT_EQ(w.row(t->leaves[S]), 10);
        }
    }
    expectGraphSound(w);
}

TEST(TileLayer, ExploredGroundGeneratesNothingAgain) {
    World w(960, 640, 5);
    // Off the tile edges, so that whole-tile moves move the corners at every step both ways.
    w.move(w.tw / 2.0 - std::fmod(w.viewPort.x, w.tw), w.th / 2.0 - std::fmod(w.viewPort.y, w.th));
    // The growth window reaches two tiles beyond the view and follows it with some lag, so the
    // first round can leave ground beside the window that the second round's window covers.
    for (int round = 0; round < 2; ++round) {
        w.moveTiles(-10, 0);
        w.moveTiles(10, 0);
        w.moveTiles(0, 8);
        w.moveTiles(0, -8);
    }
    const size_t made = w.layer.allNodes().size();
    const auto draws = w.draws();
    const size_t calls = w.layer.prefabCalls.size();
    // The same ground again: no tile, no draw, no prefab.
    w.moveTiles(-10, 0);
    w.moveTiles(10, 0);
    w.moveTiles(0, 8);
    w.moveTiles(0, -8);
    EXPECT_EQ(w.layer.allNodes().size(), made);
    EXPECT_EQ(w.draws(), draws);
    EXPECT_EQ(w.layer.prefabCalls.size(), calls);
    // Standing still is no growth either.
    for (int i = 0; i < 5; ++i) {
        w.layer.viewportMoved();
    }
    EXPECT_EQ(w.draws(), draws);
    EXPECT_TRUE(w.layer.generatedTiles.empty());
    EXPECT_TRUE(w.layer.newlyVisible.empty());
}

TEST(TileLayer, PrefabsOnlyBeyondTheExploredBounds) {
    World w(960, 640, 11);
    // Explore to the left near the top, then come back and go deeper.
    w.moveTiles(-12, 0);
    const double leftBound = w.layer.mapBounds.left();
    EXPECT_GT(std::count_if(w.layer.prefabCalls.begin(), w.layer.prefabCalls.end(),
                            [](const RecordingLayer::Call& c) { return c.side == 'L'; }),
              0);
    w.moveTiles(12, 0);
    w.moveTiles(0, 12);
    w.layer.prefabCalls.clear();
    // Left beside explored rows: tiles are generated, but no prefab while inside the bounds.
    size_t inside = 0;
    size_t beyond = 0;
    for (int i = 0; i < 20; ++i) {
        const double before = w.layer.mapBounds.left();
        const auto draws = w.draws();
        const size_t calls = w.layer.prefabCalls.size();
        w.move(-w.tw, 0);
        const bool grew = !w.layer.generatedTiles.empty();
        // Two to four draws a generated tile, its actor chance draw and at most one pick of a
        // kind, and one offset draw for a new-territory line.
        const auto tiles = w.layer.generatedTiles.size();
        const auto offsets = w.layer.prefabCalls.size() - calls;
        EXPECT_GE(w.draws() - draws, 2 * tiles + offsets);
        EXPECT_LE(w.draws() - draws, 6 * tiles + offsets);
        if (w.layer.prefabCalls.size() > calls) {
            const RecordingLayer::Call& call = w.layer.prefabCalls.back();
            EXPECT_EQ(call.side, 'L');
            EXPECT_LT(call.attach->pos.x, before);
            EXPECT_LT(call.attach->pos.x, leftBound);
            // The attach tile is in the new column, in the visible top row.
            EXPECT_EQ(call.attach->pos.y, w.layer.topLeftNode->pos.y);
            EXPECT_EQ(call.attach->pos.x, w.layer.growTopLeftNode->pos.x);
            EXPECT_GE(call.offset, 0);
            EXPECT_LE(call.offset, static_cast<int>(640.0 / w.th));
            ++beyond;
        } else if (grew) {
            EXPECT_GT(w.draws(), draws);
            EXPECT_GE(w.layer.generatedTiles.front()->pos.x, leftBound);
            ++inside;
        }
    }
    EXPECT_GT(inside, 0u);
    EXPECT_GT(beyond, 0u);
    // Down and right into new ground: a prefab below and on the right.
    w.moveTiles(30, 0);
    w.moveTiles(0, 6);
    EXPECT_TRUE(std::any_of(w.layer.prefabCalls.begin(), w.layer.prefabCalls.end(),
                            [](const RecordingLayer::Call& c) { return c.side == 'R'; }));
    EXPECT_TRUE(std::any_of(w.layer.prefabCalls.begin(), w.layer.prefabCalls.end(),
                            [](const RecordingLayer::Call& c) { return c.side == 'B'; }));
    expectGraphSound(w);
}

TEST(TileLayer, SuperBoostChannel) {
    worldtest::DiveServices services;
    World w(960, 640, 9, "Super boost");
    ASSERT_TRUE(w.layer.diveChannel);
    const double left = w.layer.diveChannel->left();
    const long firstColumn = static_cast<long>(std::ceil(left / w.tw));
    // Up to the seabed, one row a frame.
    w.moveTiles(0, -125);
    EXPECT_EQ(w.row(w.layer.topLeftNode), 10);
    std::map<std::pair<long, long>, const TileNode*> cells;
    for (const TileNode* tile : worldtest::reachable(w.layer.rootNode)) {
        cells[{w.column(tile), w.row(tile)}] = tile;
    }
    for (long row = 10; row <= 125; ++row) {
        for (long column = firstColumn - 1; column <= firstColumn + 5; ++column) {
            SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
            auto it = cells.find({column, row});
            ASSERT_NE(it, cells.end());
            const TileNode* tile = it->second;
            const bool inChannel = row < 125 && column >= firstColumn && column < firstColumn + 5;
            EXPECT_EQ(w.layer.isPointInChannel(tile->pos.x, tile->pos.y), inChannel);
            if (inChannel) {
                EXPECT_FALSE(tile->isSolid);
                // A drawn channel block has taken its mined look, which clears the mark.
                EXPECT_TRUE(tile->wasDestroyed || tile->id == tile->minedId ||
                            tile->id == TileNode::EMPTY_TILE);
                EXPECT_TRUE(tile->colorTransform);
            } else {
                EXPECT_FALSE(tile->wasDestroyed);
                EXPECT_EQ(tile->isSolid, tile->id != TileNode::EMPTY_TILE);
            }
        }
    }
    EXPECT_TRUE(services.loot.requests.empty());
    expectGraphSound(w);
}

TEST(TileLayer, LookUps) {
    World w(1920, 1080, 4);
    TileLayer& layer = w.layer;
    const TileNode* tl = layer.topLeftNode;
    platform::TraceCapture traces;
    const std::string fellBack = "Tile look-up fell back to the whole-grid search at";
    // Every cell round the camera, at its corners and inside.
    for (const TileNode* t = tl; t && t->pos.y <= layer.bottomRightNode->pos.y; t = t->leaves[S]) {
        for (const TileNode* u = t; u && u->pos.x <= layer.bottomRightNode->pos.x;
             u = u->leaves[E]) {
            const int x = int(u->pos.x);
            const int y = int(u->pos.y);
            ASSERT_EQ(layer.getTileAt(x, y), u);
            ASSERT_EQ(layer.getTileAt(x + w.tw - 1, y + w.th - 1), u);
            ASSERT_EQ(game::Game::getTileAt(x, y), nullptr); // no dive published
            const int sx = int(x - w.viewPort.x) + 3;
            const int sy = int(y - w.viewPort.y) + 3;
            if (u->pos.x >= w.viewPort.x - 3 && u->pos.y >= w.viewPort.y - 3) {
                ASSERT_EQ(layer.getTileUnderPoint(sx, sy), u);
            }
        }
    }
    game::Game::tileLayer1 = &layer;
    EXPECT_EQ(game::Game::getTileAt(int(tl->pos.x), int(tl->pos.y)), tl);
    game::Game::tileLayer1 = nullptr;
    // The walk finds every point round the camera: the search never ran.
    EXPECT_EQ(traces.count(fellBack), 0u);
    // Left of or above the visible top-left tile: nothing under the point.
    EXPECT_EQ(layer.getTileUnderPoint(int(tl->pos.x - w.viewPort.x) - 1, 5), nullptr);
    EXPECT_EQ(layer.getTileUnderPoint(5, int(tl->pos.y - w.viewPort.y) - 1), nullptr);
    // Above the open row, below the grid, far to the side: none.
    EXPECT_EQ(layer.getTileAt(0, w.floorLevel - w.th - 1), nullptr);
    EXPECT_EQ(traces.count(fellBack), 0u) << "above the open row needs no search";
    const int belowX = int(tl->pos.x);
    const int belowY = int(layer.mapBounds.bottom()) + 1;
    EXPECT_EQ(layer.getTileAt(belowX, belowY), nullptr);
    EXPECT_EQ(traces.count(fellBack + " " + std::to_string(belowX) + " " + std::to_string(belowY)),
              1u);
    EXPECT_EQ(layer.getTileAt(int(layer.mapBounds.right()) + 5 * w.tw, int(tl->pos.y)), nullptr);
    EXPECT_EQ(traces.count(fellBack), 2u);
    // A tile the walk cannot reach down its own column: the walk ends in that row one column
    // over, which does not hold the point; the links still lead to the right one.
    TileNode* lower = tl->leaves[S]->leaves[S];
    TileNode* cutOff = lower->leaves[S];
    lower->leaves[S] = nullptr;
    cutOff->leaves[N] = nullptr;
    EXPECT_EQ(layer.getTileAt(int(cutOff->pos.x) + 1, int(cutOff->pos.y) + 1), cutOff);
    EXPECT_EQ(traces.count(fellBack), 3u);
    lower->leaves[S] = cutOff;
    cutOff->leaves[N] = lower;
}

TEST(TileLayer, Neighbours) {
    World w(960, 640, 6);
    TileNode* centre = w.layer.topLeftNode->leaves[S]->leaves[E];
    TileNode* n = centre->leaves[N];
    TileNode* e = centre->leaves[E];
    TileNode* s = centre->leaves[S];
    TileNode* west = centre->leaves[W];
    for (TileNode* side :
         {n, e, s, west, n->leaves[E], e->leaves[S], s->leaves[W], west->leaves[N]}) {
        EXPECT_TRUE(TileLayer::isNeighbour(centre, side)) << side->toString();
    }
    EXPECT_FALSE(TileLayer::isNeighbour(centre, centre));
    EXPECT_FALSE(TileLayer::isNeighbour(centre, e->leaves[E]));
    EXPECT_FALSE(TileLayer::isNeighbour(centre, nullptr));
    // A diagonal counts only on its own route: north-east through north, not through east.
    TileNode* northEast = n->leaves[E];
    n->leaves[E] = nullptr;
    EXPECT_FALSE(TileLayer::isNeighbour(centre, northEast));
    n->leaves[E] = northEast;
}

TEST(TileLayer, RemoveTilesLeavesOpenWater) {
    World w(960, 640, 8);
    TileNode* a = w.layer.topLeftNode->leaves[E];
    TileNode* b = a->leaves[S];
    a->destroy(false);
    a->empty();
    const platform::ColorTransform tint = *a->colorTransform;
    b->id = 4;
    b->isSolid = true;
    b->hitPoints = 4;
    w.layer.removeTiles({a, b});
    EXPECT_EQ(b->id, TileNode::EMPTY_TILE);
    EXPECT_FALSE(b->isSolid);
    EXPECT_FALSE(b->wasDestroyed);
    EXPECT_EQ(a->id, TileNode::EMPTY_TILE);
    EXPECT_TRUE(a->wasDestroyed);
    EXPECT_EQ(*a->colorTransform, tint);
    // The diver's path planning now crosses them freely.
    const auto path = w.layer.getPathToNode(a, b, true, 1);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(w.layer.pathFinder.pathCost(), 10);
    EXPECT_TRUE(w.layer.getPathToNode(a, a).empty());
    EXPECT_EQ(w.layer.getPathToPoint(a, int(b->pos.x) + 1, int(b->pos.y) + 1).back(), b);
}

} // namespace
