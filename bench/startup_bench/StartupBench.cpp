// How long the game takes to show its first frame: the whole program from process start to the
// first splash frame written out, and the hub's start-up alone within one process; and how long
// a headless run takes to end once its last frame is written out.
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
