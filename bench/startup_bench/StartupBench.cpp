// How long the game takes to show its first frame: the real program from its launch to the end
// of the first splash frame, at four screen sizes, and the hub's start-up alone within one
// process; the title's first tick (the title built, its music started, the first title frame
// drawn) at the four sizes; and how long a headless run takes to end once its last frame is
// written out. The program's own ticks are timed inside it (its tick log), so neither a shell
// nor the writing of a picture is counted.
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
#include "support/FrameShare.h"
#include "support/TimedRun.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The binary that is run (this build's, or another's for a paired run); the in-process case is
// always this build's.
const std::string RUNTIME = benchsupport::gameRuntime(SALTVANE_RUNTIME_DIR);
const std::string OWN_RUNTIME = SALTVANE_RUNTIME_DIR;

std::filesystem::path scratch(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string sizeOf(const benchmark::State& state) {
    return std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
}

void screenSizes(benchmark::internal::Benchmark* b) {
    b->Args({960, 640})->Args({1920, 1080})->Args({2560, 1440})->Args({3840, 2160});
}

// The real binary, headless, one frame: process start, library and data loading, the start-up
// and the splash's first frame, to the end of that frame's tick.
void BM_ProcessStartToFirstSplashFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto run =
            benchsupport::runTimed(RUNTIME, {"--frames", "1", "--size", sizeOf(state)});
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            break;
        }
        state.SetIterationTime(run.msToEndOf(1) / 1000.0);
    }
}
BENCHMARK(BM_ProcessStartToFirstSplashFrame)
    ->Apply(screenSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

// The splash hands over to the title in its 125th tick: the title is built, its music starts,
// a first start's new-version notice comes over it, and the first title frame is drawn.
constexpr int TITLE_TICK = 125;

void BM_TitleFirstTick(benchmark::State& state) {
    for (auto _ : state) {
        const auto run = benchsupport::runTimed(
            RUNTIME, {"--frames", std::to_string(TITLE_TICK), "--size", sizeOf(state)});
        if (!run.ok || run.msOf(TITLE_TICK) < 0) {
            state.SkipWithError(run.ok ? "the run ended before the title" : run.error.c_str());
            break;
        }
        state.SetIterationTime(run.msOf(TITLE_TICK) / 1000.0);
    }
}
BENCHMARK(BM_TitleFirstTick)
    ->Apply(screenSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

// In one process, with the library already taken in (the splash's art built by the first
// iteration): the hub's start-up (tables, services, sound table, backdrop, splash) and the first
// frame rendered, over a profile that already exists.
void BM_HubStartUpAndFirstFrame(benchmark::State& state) {
    platform::setInstallDir(OWN_RUNTIME);
    platform::render::install();
    // Once per process: the library is loaded before the timing, and a second load would only
    // report every symbol as defined twice.
    if (!platform::assets().loaded() && !platform::assets().loadInstalled()) {
        state.SkipWithError("the asset library did not load");
        return;
    }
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

// The real binary, headless, with the title music playing at its last frame, which it writes
// into a pipe: the time from the end of that picture (the pipe closes) to the end of the
// process, that is the whole exit.
void BM_HeadlessExitAfterLastFrame(benchmark::State& state) {
    const auto dir = scratch("saltvane-exit-bench");
    const auto pipe = dir / "last.png";
    if (::mkfifo(pipe.c_str(), 0600) != 0) {
        state.SkipWithError("no pipe for the picture");
        return;
    }
    const std::string binary = RUNTIME + "/saltvane";
    const std::string home = (dir / "home").string();
    ::setenv("SALTVANE_DATA_DIR", RUNTIME.c_str(), 1);
    std::vector<char> picture(1 << 16);
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "140", "--data-home",
                    home.c_str(), "--screenshot", pipe.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const int in = ::open(pipe.c_str(), O_RDONLY);
        while (in >= 0 && ::read(in, picture.data(), picture.size()) > 0) {
        }
        const auto written = std::chrono::steady_clock::now();
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto ended = std::chrono::steady_clock::now();
        if (in >= 0) {
            ::close(in);
        }
        if (in < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("saltvane did not run");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(ended - written).count());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessExitAfterLastFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

} // namespace

SALTVANE_BENCHMARK_MAIN()
