// The dive's tile world over the game's own data at 1920x1080: one refresh that grows a column
// and a row, the tile at a point, a path across the view through rock, and a failing search
// over a grid grown by a long walk.
#include "Main.h"
#include "game/data/GenParamsData.h"
#include "game/data/TileData.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/TileLayer.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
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
