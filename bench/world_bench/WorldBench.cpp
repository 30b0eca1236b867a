// The dive's tile world over the game's own data at 1920x1080: one refresh that grows a column
// and a row, a scrolling refresh that draws with a warm tile pool, the tile at a point, a path
// across the view through rock, and a failing search over a grid grown by a long walk.
#include "Main.h"
#include "game/data/GenParamsData.h"
#include "game/data/TileData.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/TileLayer.h"
#include "game/world/TilePoolManager.h"
#include "game/world/TileShadowManager.h"
#include "platform/display/Sprite.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"
#include "support/FrameShare.h"
#include "utils/XMLManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

struct Tables {
    std::unique_ptr<game::TileData> tiles;
    std::unique_ptr<game::GenParamsData> genParams;
    Tables() {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        std::vector<std::uint8_t> tileBytes;
        std::vector<std::uint8_t> genBytes;
        utils::XMLManager::getBinaryXML(utils::XMLManager::TILE_TYPES, tileBytes);
        utils::XMLManager::getBinaryXML(utils::XMLManager::GEN_PARAMS, genBytes);
        tiles = std::make_unique<game::TileData>(tileBytes);
        genParams = std::make_unique<game::GenParamsData>(genBytes);
    }
};

Tables& tables() {
    static Tables loaded;
    return loaded;
}

// A plain dive's world at 1920x1080, started as the dive starts it.
struct World {
    int tw, th;
    game::Viewport viewPort;
    game::ContentGenerator generator;
    game::TileLayer layer;

    explicit World(std::uint64_t seed)
        : tw((Main::computeScreenMetrics(1920, 1080, std::nullopt), Main::tileWidth)),
          th(Main::tileHeight), viewPort(0, 13 * th, 1920, 1080),
          generator(*tables().tiles, *tables().genParams, nullptr, nullptr, nullptr, 10 * th),
          layer(nullptr, nullptr, &viewPort, nullptr, &generator, tw, th, 10 * th) {
        platform::random().seed(seed);
        layer.populate();
        // Off the tile edges, as a sinking diver's camera mostly is.
        viewPort.x += tw / 2.0;
        viewPort.y += th / 2.0;
        layer.initViewport();
    }
    void move(double dx, double dy) {
        viewPort.x += dx;
        viewPort.y += dy;
        layer.viewportMoved();
    }
};

// The top edge writes a trace line for every tile of the seabed's first row.
void quiet() {
    platform::setTraceSink([](const std::string&) {});
}

void BM_ViewportMovedGrowingAColumnAndARow(benchmark::State& state) {
    quiet();
    auto world = std::make_unique<World>(1);
    int moves = 0;
    std::size_t grown = 0;
    for (auto _ : state) {
        // A dive-long diagonal run, then a fresh world (not timed).
        if (++moves > 300) {
            state.PauseTiming();
            world = std::make_unique<World>(moves);
            moves = 1;
            state.ResumeTiming();
        }
        world->move(world->tw, world->th);
        grown += world->layer.generatedTiles.size();
    }
    state.counters["tiles/refresh"] =
        benchmark::Counter(double(grown), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewportMovedGrowingAColumnAndARow)->Unit(benchmark::kMicrosecond);

void BM_ViewportMovedStill(benchmark::State& state) {
    quiet();
    World world(2);
    for (auto _ : state) {
        world.layer.viewportMoved();
    }
}
BENCHMARK(BM_ViewportMovedStill)->Unit(benchmark::kNanosecond);

// The dive's camera drifting over seen ground, a quarter tile a frame, with the tiles drawn into
// a container through a warm pool and the shadows of a drilled shaft: every refresh repositions
// every image and shadow, and tiles enter and leave the view.
void BM_ScrollingRefreshWithDrawing(benchmark::State& state) {
    quiet();
    platform::render::install();
    Main::computeScreenMetrics(1920, 1080, std::nullopt);
    const int tw = Main::tileWidth;
    const int th = Main::tileHeight;
    game::Viewport viewPort(0, 13 * th, 1920, 1080);
    game::TilePoolManager pool(*tables().tiles, Main::bitmapScaler);
    game::TileShadowManager shadows;
    auto target = platform::make<platform::Sprite>();
    game::ContentGenerator generator(*tables().tiles, *tables().genParams, nullptr, nullptr, &pool,
                                     10 * th);
    game::TileLayer layer(nullptr, target, &viewPort, &pool, &generator, tw, th, 10 * th);
    game::Game::tilePoolMan = &pool;
    game::Game::shadowMan = &shadows;
    game::Game::viewPort = &viewPort;
    platform::random().seed(7);
    layer.populate();
    viewPort.x += tw / 2.0;
    viewPort.y += th / 2.0;
    layer.initViewport();
    // A shaft down the middle of the view, as the diver drills it.
    game::TileNode* shaft = layer.getTileAt(viewPort.focusX(), static_cast<int>(viewPort.y));
    for (; shaft; shaft = shaft->leaves[game::TileNode::SOUTH]) {
        if (shaft->isSolid) {
            shaft->destroy(false);
        }
    }
    // Warm up: the whole swing once, both ways, so that every image and bitmap exists.
    const double step = tw / 4.0;
    const int swing = 4 * 8; // eight tiles each way
    auto frame = [&](int i) {
        const int phase = i % (4 * swing);
        const double dx = phase < swing || phase >= 3 * swing ? step : -step;
        viewPort.x += dx;
        layer.viewportMoved();
    };
    for (int i = 0; i < 8 * swing; ++i) {
        frame(i);
    }
    int i = 0;
    for (auto _ : state) {
        frame(i++);
    }
    state.counters["drawn"] = double(layer.renderTiles.size());
    state.counters["children"] = double(target->numChildren());
    layer.dispose();
    game::Game::tilePoolMan = nullptr;
    game::Game::shadowMan = nullptr;
    game::Game::viewPort = nullptr;
}
BENCHMARK(BM_ScrollingRefreshWithDrawing)->Unit(benchmark::kMicrosecond);

void BM_GetTileAt(benchmark::State& state) {
    quiet();
    World world(3);
    // Points all over the view, the far corner included.
    std::vector<std::pair<int, int>> points;
    std::mt19937 pick(3);
    std::uniform_real_distribution<double> fx(world.viewPort.x, world.viewPort.right());
    std::uniform_real_distribution<double> fy(world.viewPort.y, world.viewPort.bottom());
    for (int i = 0; i < 256; ++i) {
        points.emplace_back(int(fx(pick)), int(fy(pick)));
    }
    points.back() = {int(world.viewPort.right()) - 1, int(world.viewPort.bottom()) - 1};
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = points[i++ & 255];
        benchmark::DoNotOptimize(world.layer.getTileAt(x, y));
    }
}
BENCHMARK(BM_GetTileAt)->Unit(benchmark::kNanosecond);

void BM_GetTileAtFarCorner(benchmark::State& state) {
    quiet();
    World world(3);
    const int x = int(world.viewPort.right()) - 1;
    const int y = int(world.viewPort.bottom()) - 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.layer.getTileAt(x, y));
    }
}
BENCHMARK(BM_GetTileAtFarCorner)->Unit(benchmark::kNanosecond);

void BM_PathAcrossTheView(benchmark::State& state) {
    quiet();
    World world(4);
    game::TileNode* from = world.layer.topLeftNode;
    game::TileNode* to = world.layer.bottomRightNode;
    std::size_t length = 0;
    for (auto _ : state) {
        auto path = world.layer.getPathToNode(from, to, true, 1);
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["tiles"] = double(length);
    state.counters["cost"] = double(world.layer.pathFinder.pathCost());
}
BENCHMARK(BM_PathAcrossTheView)->Unit(benchmark::kMicrosecond);

void BM_FailingSearchAfterALongWalk(benchmark::State& state) {
    quiet();
    World world(5);
    std::mt19937 walk(5);
    std::uniform_int_distribution<int> speed(-world.tw, world.tw);
    std::uniform_int_distribution<int> run(5, 40);
    for (int moves = 0; moves < state.range(0);) {
        const int dx = speed(walk);
        const int dy = speed(walk);
        for (int n = run(walk); n > 0 && moves < state.range(0); --n, ++moves) {
            world.move(dx, dy);
        }
    }
    const platform::Point nowhere(world.layer.mapBounds.right() + 10 * world.tw,
                                  world.layer.mapBounds.bottom() + 10 * world.th);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            world.layer.pathFinder.findPathToPoint(world.layer.topLeftNode, nowhere, 1));
    }
    state.counters["tiles"] = double(world.layer.allNodes().size());
}
BENCHMARK(BM_FailingSearchAfterALongWalk)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// A dive straight down by the given number of rows, then a search for a point off the grid: it
// expands every tile grown on the way.
void BM_FailingSearchAfterADeepDive(benchmark::State& state) {
    quiet();
    World world(6);
    for (int row = 0; row < state.range(0); ++row) {
        world.move(0, world.th);
    }
    const platform::Point nowhere(world.layer.mapBounds.right() + 10 * world.tw,
                                  world.layer.mapBounds.bottom() + 10 * world.th);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            world.layer.pathFinder.findPathToPoint(world.layer.topLeftNode, nowhere, 1));
    }
    state.counters["tiles"] = double(world.layer.allNodes().size());
}
BENCHMARK(BM_FailingSearchAfterADeepDive)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace

SALTVANE_BENCHMARK_MAIN()
