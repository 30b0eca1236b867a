// The longest frame of a headless start: the hub's first 200 frames (splash, then the title with
// its music starting), each tick timed on its own on a virtual clock as the headless run has it.
// The time column is the longest frame of a run of 200; the share of the 33.3 ms frame follows.
#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/SoundMixer.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "support/FrameShare.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

// Starts the hub afresh, ticks it FRAMES times and reports the slowest tick as the iteration's
// time. Real time is read from steady_clock around each tick, while the hub runs under a
// ManualClock that moves a fixed step per tick, so a slow machine does not change how much game
// time passes. Manual timing leaves the building and disposal of the hub out of the figure. One
// iteration is one whole start, and the repetitions supply the spread from which the maximum is
// taken.
const std::string RUNTIME = SALTVANE_RUNTIME_DIR;
constexpr int FRAMES = 200;

void BM_LongestOfFirst200HeadlessFrames(benchmark::State& state) {
    platform::setInstallDir(RUNTIME);
    platform::render::install();
    // Later repetitions find the library already loaded and skip the load. SkipWithError does not
    // leave the function, so the return is needed.
    if (!platform::assets().loaded() && !platform::assets().loadInstalled()) {
        state.SkipWithError("the asset library did not load");
        return;
    }
    platform::SdlAudioOutput::installWavDecoder();
    const auto dir = std::filesystem::temp_directory_path() / "saltvane-frame-bench";
    platform::TraceCapture quiet;
    platform::render::BackBuffer frame(960, 640);
    int longestAt = 0;
    double longestMs = 0;
    for (auto _ : state) {
        // Emptying the folder makes every start a first start, with no settings left from the one
        // before. A missing folder is not an error for remove_all.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::ManualClock virtualClock;
        // Declared after the clock it refers to, so it is destroyed first.
        platform::ClockScope useClock(virtualClock);
        platform::device().reset();
        platform::device().setScreenSize(960, 640);
        platform::device().setDensity(160);
        platform::device().setGameServiceDisabled(true);
        auto stage = platform::make<platform::Stage>(960, 640);
        stage->setFrameRate(30);
        // The handler captures the back buffer by reference; the buffer is declared outside the
        // loop and so outlives each stage.
        stage->renderHandler = [&](platform::Stage& s) {
            platform::render::sharedRenderer().renderStage(s, frame);
        };
        platform::SoundMixer::shared().pumpOnFrames(*stage);
        auto hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
            platform::LocalStore::openAt(dir, "Settings"), "Settings"));
        stage->addChild(hub);
        double longest = 0;
        for (int tick = 1; tick <= FRAMES; ++tick) {
            const auto started = std::chrono::steady_clock::now();
            stage->tick();
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            if (ms > longest) {
                longest = ms;
                // The nested test is enough, since longest never exceeds longestMs. Both
                // comparisons are strict, so a tie keeps the earlier tick: 12 ms, 40 ms, then 40
                // ms again leaves longestAt at 2.
                if (ms > longestMs) {
                    longestMs = ms;
                    longestAt = tick;
                }
            }
            // Advanced outside the timed span, about 33.3 ms a tick, so the 200 ticks cover some
            // 6.7 seconds of virtual time.
            virtualClock.advance(1000.0 / 30.0);
        }
        benchmark::DoNotOptimize(frame);
        // The library wants seconds: a longest tick of 40 ms is passed as 0.04.
        state.SetIterationTime(longest / 1000.0);
        hub->dispose();
        stage->dispose();
        platform::SoundMixer::shared().stopAll();
    }
    std::filesystem::remove_all(dir);
    state.counters["longest_at_frame"] = longestAt;
}
BENCHMARK(BM_LongestOfFirst200HeadlessFrames)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        // Receives one value per repetition, so it picks the worst of the five starts. The
        // dereference needs a list that is not empty.
        return *std::max_element(v.begin(), v.end());
    });

} // namespace

SALTVANE_BENCHMARK_MAIN()
