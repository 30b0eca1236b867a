// Frame time of the real title screen once its logo has come in: the scrolling sky and horizon,
// the full-screen translucent fader, the wordmark, the blinking "Tap to start" and the privacy
// button, from the installed art. The game runs on a virtual clock; only rendering is timed.
#include "Main.h"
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
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The splash lasts 125 frames; by 300 the title's logo has finished coming in.
constexpr int WARM_FRAMES = 300;
constexpr double FRAME_MS = 1000.0 / 30;

void BM_TitleFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    platform::render::install();
    if (!platform::assets().loaded() && !platform::assets().loadInstalled()) {
        state.SkipWithError("the installed asset library did not load");
        return;
    }
    const auto dir = std::filesystem::temp_directory_path() / "saltvane-title-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::TraceCapture quiet;
    platform::ManualClock clock;
    platform::ClockScope useClock(clock);
    platform::device().reset();
    platform::device().setScreenSize(w, h);
    platform::device().setFullScreenSize(w, h);
    platform::device().setDensity(160);
    platform::device().setGameServiceDisabled(true);
    auto stage = platform::make<platform::Stage>(w, h);
    stage->setColor(0x4799E5);
    stage->setFrameRate(30);
    auto hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
        platform::LocalStore::openAt(dir, "Settings"), "Settings"));
    stage->addChild(hub);
    if (Main::startupFailed) {
        state.SkipWithError("the game's start-up failed (are the data files installed?)");
        return;
    }

    platform::render::TreeRenderer renderer;
    if (state.range(2) != 0) {
        renderer.setPixelsABand(0); // every frame over the bands
    }
    platform::render::BackBuffer buffer(1, 1);
    for (int i = 0; i < WARM_FRAMES; ++i) {
        stage->tick();
        clock.advance(FRAME_MS);
        renderer.renderStage(*stage, buffer);
    }
    benchsupport::FrameTimes times;
    for (auto _ : state) {
        stage->tick();
        clock.advance(FRAME_MS);
        const auto started = benchsupport::FrameTimes::start();
        renderer.renderStage(*stage, buffer);
        times.stop(started);
        benchmark::DoNotOptimize(buffer.pixels().pixels);
    }
    state.counters["median_ms"] = benchsupport::FrameTimes::median(times.wall);
    state.counters["p90_ms"] = benchsupport::FrameTimes::p90(times.wall);
    state.counters["cpu_ms"] = benchsupport::FrameTimes::median(times.cpu);
    state.counters["bands"] = renderer.bandsFor(w, h);
    hub->dispose();
    stage->dispose();
    std::filesystem::remove_all(dir);
}

} // namespace

// Width, height, and 1 to lay every frame over the bands (0: the renderer's sizing rule).
BENCHMARK(BM_TitleFrame)
    ->ArgsProduct({{960}, {640}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->ArgsProduct({{2560}, {1440}, {0, 1}})
    ->ArgsProduct({{3840}, {2160}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
