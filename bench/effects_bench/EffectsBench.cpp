// effects-bench: the dive's effect registry with a busy scene alive (the bubble cap reached, 30
// stars, two mine blasts and a turbo bell break-up), its update and the scene rendered.
#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/DiveBellExplodeEffect.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/effects/StarEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "support/FrameShare.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Updates timed per scene: short enough that every star and every blast tile is still alive.
constexpr int UPDATES_PER_SCENE = 15;

// Holds one populated scene for both benchmarks. The constructor publishes the camera's address in
// the static Game::viewPort, so only one EffectScene should live at a time, and the pointer is
// valid only as long as this object. The registry stays null until build() runs, so a caller must
// build before it updates.
struct EffectScene {
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::Sprite> layer = platform::make<platform::Sprite>();
    game::Viewport camera;
    std::unique_ptr<game::VisualEffectManager> registry;

    EffectScene(int w, int h) : camera(0, 0, w, h) {
        stage = platform::make<platform::Stage>(w, h);
        stage->addChild(layer);
        game::Game::viewPort = &camera;
    }
    ~EffectScene() {
        if (registry) {
            // Dispose runs while viewPort still points at the camera; the pointer is cleared only
            // afterwards, and before the camera member itself is destroyed.
            registry->dispose();
        }
        game::Game::viewPort = nullptr;
    }

    // Can be called again and again: the previous registry is disposed before the assignment
    // destroys it, so each call starts from an empty registry on the same stage and layer.
    void build() {
        if (registry) {
            registry->dispose();
        }
        registry = std::make_unique<game::VisualEffectManager>();
        auto* L = layer.get();
        const int w = int(camera.width), h = int(camera.height);
        // The product comes before the division because these are ints: 2 / 3 first would give 0.
        // At 1920x1080 the two blasts land at (480, 720) and (1440, 720).
        registry->spawnEffect<game::MineExplodeEffect>(L, w / 4, h * 2 / 3)
            ->burst(w / 4, h * 2 / 3);
        registry->spawnEffect<game::MineExplodeEffect>(L, w * 3 / 4, h * 2 / 3)
            ->burst(w * 3 / 4, h * 2 / 3);
        // Both blasts past their outer ring: all 21 tiles on show.
        for (int i = 0; i < game::MineExplodeEffect::OUTER_TRIGGER; ++i) {
            // Only the two blasts exist at this point, so only they age here. Effects spawned
            // below must stay after this loop, or they would lose part of their short life before
            // the first measured update.
            registry->update();
        }
        registry->spawnEffect<game::BubbleEffect>(L, w / 2, h / 2)->burst(w / 2, h / 2);
        registry->spawnEffect<game::BubbleEffect>(L, w / 3, h / 2)->burst(w / 3, h / 2, 280);
        registry->spawnEffect<game::BubbleEffect>(L, w / 2, h / 3)->startFlow();
        registry->spawnEffect<game::StarEffect>(L, w / 4, h / 4)
            ->burst(w / 4, h / 4, game::StarEffect::TYPE_LARGE);
        registry->spawnEffect<game::StarEffect>(L, w * 3 / 4, h / 4)
            ->burst(w * 3 / 4, h / 4, game::StarEffect::TYPE_LARGE);
        // This effect is constructed directly and its ownership moves into the registry; the
        // trigger then goes through what addEffect returns.
        registry->addEffect(std::make_unique<game::DiveBellExplodeEffect>(L, w / 2, h, true))
            ->trigger(w / 2, h);
    }
};

struct Setup {
    // The install directory is set before the assets are loaded from it. The library calls a
    // benchmark function several times while it looks for an iteration count, so the loaded() test
    // keeps the assets from being read again on each call.
    Setup(int w, int h) {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
        Main::computeScreenMetrics(w, h, std::nullopt);
    }
};

void BM_RegistryUpdate(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Setup setup(w, h);
    EffectScene scene(w, h);
    // Starting at the limit makes the first iteration build the scene; starting at 0 would
    // dereference a null registry.
    int step = UPDATES_PER_SCENE;
    std::size_t live = 0;
    for (auto _ : state) {
        if (step == UPDATES_PER_SCENE) {
            // Building is kept off the clock. It happens on iterations 1, 16, 31 and so on, so
            // each scene gets exactly 15 measured updates.
            state.PauseTiming();
            scene.build();
            step = 0;
            state.ResumeTiming();
        }
        scene.registry->update();
        ++step;
        live = std::size_t(scene.layer->numChildren());
    }
    // The counters describe the last iteration only, so they depend on how far into its 15 updates
    // the final scene was. They are read before the scene's destructor disposes the effects.
    state.counters["particles"] = double(live);
    state.counters["bubbles"] = game::BubbleEffect::count;
    state.counters["stars"] = game::StarEffect::count;
}

void BM_SceneRender(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    Setup setup(w, h);
    EffectScene scene(w, h);
    platform::render::TreeRenderer renderer;
    platform::render::BackBuffer buffer(1, 1);
    std::vector<double> times;
    int step = UPDATES_PER_SCENE;
    for (auto _ : state) {
        // Unlike in BM_RegistryUpdate, the update is untimed here too: it only moves the scene on
        // so that successive renders draw different frames.
        state.PauseTiming();
        if (step == UPDATES_PER_SCENE) {
            scene.build();
            step = 0;
        }
        scene.registry->update();
        ++step;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        renderer.renderStage(*scene.stage, buffer);
        // The clock is read before push_back stores the value, so growth of the vector is not in
        // the sample, though it does count in the library's own time.
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        benchmark::DoNotOptimize(buffer.pixels().pixels);
    }
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper of the two middle samples: with 10 times it is index
    // 5, the sixth smallest. The empty test guards the index when no iteration ran.
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["particles"] = scene.layer->numChildren();
}

} // namespace

// Each Args pair is a width and a height, read back through state.range(0) and state.range(1).
BENCHMARK(BM_RegistryUpdate)
    ->Args({960, 640})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK(BM_SceneRender)->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MinTime(2.0);
SALTVANE_BENCHMARK_MAIN()
