// The display tree's own per-frame costs, without rendering: a tick over a busy dive-like tree,
// pointer hit searches and bounds.
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace platform;

namespace {
// About 400 objects: 120 tiles, 80 turned sprites with a shape each, 10 text fields, 200
// particles; a tenth of the sprites listen for the frame.
std::shared_ptr<Stage> busyStage(int& frameCalls) {
    // The listeners added below capture frameCalls by reference, so the caller's counter must
    // outlive the stage. The benchmarks declare it before the stage, which destroys it after.
    auto stage = make<Stage>(1920, 1080);
    auto world = stage->addChild(make<Sprite>());
    auto tile = std::make_shared<BitmapData>(31, 31, true, 0xFF336699);
    for (int i = 0; i < 120; ++i) {
        auto b = world->addChild(make<Bitmap>(tile));
        // Twelve columns by ten rows, spaced 93 apart because a 31-pixel tile scaled by 3 is 93
        // wide, so the edges meet. Tile 25 lands in column 1, row 2, at (93, 186).
        b->setX((i % 12) * 93.0);
        b->setY((i / 12) * 93.0);
        b->setScaleX(3);
        b->setScaleY(3);
    }
    auto actors = world->addChild(make<Sprite>());
    for (int i = 0; i < 80; ++i) {
        auto s = actors->addChild(make<Sprite>());
        s->setX(20.0 * i);
        s->setY(300 + (i % 7) * 40.0);
        s->setRotation(i * 4.5);
        auto art = s->addChild(make<Shape>());
        art->graphics().beginFill(0xFFCC00);
        art->graphics().drawCircle(0, 0, 12);
        // True for i = 0, 10 and so on to 70, which gives eight listeners.
        if (i % 10 == 0) {
            s->addEventListener(
                Event::ENTER_FRAME, [&frameCalls](Event&) { ++frameCalls; }, s);
        }
    }
    auto hud = stage->addChild(make<Sprite>());
    for (int i = 0; i < 10; ++i) {
        auto t = hud->addChild(make<TextField>());
        t->setText("Depth 120 m");
        t->setX(40.0 + i * 150);
    }
    auto particles = stage->addChild(make<Sprite>());
    particles->setMouseChildren(false);
    auto dot = std::make_shared<BitmapData>(4, 4, true, 0xFFFFFFFF);
    for (int i = 0; i < 200; ++i) {
        auto p = particles->addChild(make<Bitmap>(dot));
        // The remainder wraps the particles back onto the 1920x1080 stage: particle 60 goes to x =
        // 2220 - 1920 = 300 and y = 3180 - 2160 = 1020.
        p->setX(std::fmod(i * 37.0, 1920));
        p->setY(std::fmod(i * 53.0, 1080));
        p->setAlpha(0.5);
    }
    return stage;
}
} // namespace

static void BM_TickBusyTree(benchmark::State& state) {
    int calls = 0;
    auto stage = busyStage(calls);
    for (auto _ : state) {
        stage->tick();
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_TickBusyTree);

static void BM_PointerMoveBusyTree(benchmark::State& state) {
    int calls = 0;
    auto stage = busyStage(calls);
    double x = 0;
    for (auto _ : state) {
        // The pointer moves right 7.3 pixels an iteration and wraps at the stage's width, so one
        // crossing takes about 263 moves and successive searches start from different points.
        x = std::fmod(x + 7.3, 1920);
        stage->queuePointer(PointerKind::Move, x, 320);
        // The move is queued first and handled here, so both halves are timed.
        stage->dispatchQueuedInput();
    }
}
BENCHMARK(BM_PointerMoveBusyTree);

static void BM_BoundsOfTheWorld(benchmark::State& state) {
    int calls = 0;
    auto stage = busyStage(calls);
    // Child 0 is the world sprite because busyStage adds it first; reordering those calls would
    // measure another subtree. It holds the tiles and actors, but not the HUD or particles.
    auto world = stage->getChildAt(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(world->getBounds(stage.get()));
    }
}
BENCHMARK(BM_BoundsOfTheWorld);

SALTVANE_BENCHMARK_MAIN()
