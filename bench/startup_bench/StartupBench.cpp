// How long the game takes to show its first frame: the whole program from process start to the
// first splash frame written out, and the hub's start-up alone within one process.
#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const std::string RUNTIME = SALTVANE_RUNTIME_DIR;

std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The real binary, headless, one frame rendered and saved: process start, library and data
// loading, the start-up and the splash's first frame.
void BM_ProcessStartToFirstSplashFrame(benchmark::State& state) {
    const auto dir = scratch("saltvane-startup-bench");
    const std::string command = "SALTVANE_DATA_DIR=" + RUNTIME + " " + RUNTIME +
                                "/saltvane --headless --frames 1 --data-home " + dir.string() +
                                " --screenshot " + (dir / "first.png").string() +
                                " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("saltvane did not run");
            break;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProcessStartToFirstSplashFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// In one process, with the art already loaded: the hub's start-up (tables, services, sound
// table, backdrop, splash) and the first frame rendered, over a profile that already exists.
void BM_HubStartUpAndFirstFrame(benchmark::State& state) {
    platform::setInstallDir(RUNTIME);
    platform::render::install();
    platform::assets().loadInstalled();
    const auto dir = scratch("saltvane-hub-bench");
    platform::TraceCapture quiet;
    platform::render::BackBuffer frame(960, 640);
    for (auto _ : state) {
        platform::device().reset();
        platform::device().setScreenSize(960, 640);
        platform::device().setDensity(160);
        platform::device().setGameServiceDisabled(true);
        auto stage = platform::make<platform::Stage>(960, 640);
        stage->setFrameRate(30);
        auto hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
            platform::LocalStore::openAt(dir, "Settings"), "Settings"));
        stage->addChild(hub);
        stage->tick();
        platform::render::sharedRenderer().renderStage(*stage, frame);
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        hub->dispose();
        stage->dispose();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HubStartUpAndFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
