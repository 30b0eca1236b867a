// menu-bench: the collection screen at 1920x1080 on the real hub, over its warehouse: a frame
// while the row glides (both crate strips redrawn, 25 open crates, confetti over a three-star
// crate) ticked and rendered, median of its frames.
#include "Main.h"
#include "game/data/CollectionsData.h"
#include "menu/collections/CollectionBkManager.h"
#include "menu/collections/CollectionScreen.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "support/FrameClock.h"
#include "utils/InventoryManager.h"
#include "vorn/framework/SaveSettings.h"
#include "vorn/ui/InertialScroller.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Measures a frame of the collection screen while its row is being scrolled. The set-up prepares a
// fresh store, opens the hub, fills the inventory, switches to the screen and ticks until it has
// settled, all before the timed loop. Each measured frame then moves the scroller and runs one
// tick, with wall and CPU time sampled together. The order matters: ratings and background are in
// place before gotoScreen, and the loop is entered only once the three-star crate is confirmed as
// current.
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

void BM_CollectionGlideFrame1920x1080(benchmark::State& state) {
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    platform::render::install();
    if (!platform::assets().loaded() && !platform::assets().loadInstalled()) {
        state.SkipWithError("the asset library did not load");
        return;
    }
    platform::TraceCapture quiet;
    const auto dir = std::filesystem::temp_directory_path() / "saltvane-collection-bench";
    // Leftovers of an earlier run are cleared so that the ratings start from an empty store.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::ManualClock clock;
    platform::ClockScope useClock{clock};
    platform::render::BackBuffer frame{WIDTH, HEIGHT};
    platform::device().reset();
    platform::device().setScreenSize(WIDTH, HEIGHT);
    platform::device().setDensity(160);
    platform::device().setGameServiceDisabled(true);
    auto stage = platform::make<platform::Stage>(WIDTH, HEIGHT);
    stage->setFrameRate(30);
    stage->renderHandler = [&frame](platform::Stage& s) {
        platform::render::sharedRenderer().renderStage(s, frame);
    };
    auto hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
        platform::LocalStore::openAt(dir, "Settings"), "Settings"));
    stage->addChild(hub);
    const auto tick = [&] {
        stage->tick();
        // The clock moves after the tick, so each tick sees a time one thirtieth of a second later
        // than the last.
        clock.advance(1000.0 / 30.0);
    };
    // Every crate open and full; the first at three stars, so that it throws confetti.
    Main::inventory->unlockAllCollections();
    const std::string first = Main::collections->getParamsById(1)->text("iconName");
    // The rating is read again on every pass instead of counting to three, so the loop fits any
    // starting rating and adds nothing to a crate already at three.
    while (Main::inventory->getCollectionRating(first) < 3) {
        Main::inventory->incrementCollectionRating(first);
    }
    Main::collectionBackground = menu::CollectionBkManager::create();
    hub->addChildAt(Main::collectionBackground, 1);
    hub->gotoScreen("menu.CollectionScreen", true);
    // Gives null if the hub shows some other screen. That is not tested until after the warm-up,
    // so nothing may use the pointer before then.
    auto* screen = dynamic_cast<menu::CollectionScreen*>(hub->screen().get());
    // 80 ticks are about 2.7 seconds of virtual time, room for the transition to finish before the
    // check below.
    for (int n = 0; n < 80; ++n) {
        tick();
    }
    // The null test must stay first, as the two calls after it go through the pointer.
    if (screen == nullptr || screen->isTransitionIn() || !screen->isCurrCollectionComplete()) {
        state.SkipWithError("the collection screen did not settle on its three-star crate");
        return;
    }
    // The row swings either side of the first crate, which stays the focused one.
    int step = 0;
    // Dividing by 15.0 keeps the fraction. The first call scrolls to about 8 and the offset stays
    // within 120 either way; a full swing takes about 94 frames, so 300 iterations make roughly
    // three swings. The offset changes by at most about 8 per frame.
    const auto glide = [&] { screen->scroller()->scrollPos(120 * std::sin(++step / 15.0)); };
    std::vector<double> frames;
    std::vector<double> cpu;
    std::size_t mostConfetti = 0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = benchsupport::processCpuMillis();
        glide();
        tick();
        cpu.push_back(benchsupport::processCpuMillis() - cpuStarted);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        // Read after the time is taken, so the query is not part of the frame. The maximum is kept
        // because the number alive can differ from frame to frame.
        mostConfetti = std::max(mostConfetti, screen->confettiEffects());
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["confetti_effects"] = static_cast<double>(mostConfetti);
    std::sort(frames.begin(), frames.end());
    // Sorting loses the frame order, which nothing needs afterwards. With 300 frames this is index
    // 150, the 151st smallest.
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    // The process's CPU time beside the wall time: the renderer's bands draw on several threads.
    state.counters["cpu_ms"] = benchsupport::FrameTimes::median(cpu);
    state.counters["bands"] = platform::render::sharedRenderer().bands();
    hub->dispose();
    stage->dispose();
    std::filesystem::remove_all(dir);
}
// The fixed iteration count makes each run cover the same stretch of the swing, whatever the speed
// of the machine.
BENCHMARK(BM_CollectionGlideFrame1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseManualTime();

} // namespace
