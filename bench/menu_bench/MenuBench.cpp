// menu-bench: the main menu at 1920x1080 on the real hub. An idle frame (the water, the bobbing
// boat, the lifted captain, 48 to 60 confetti pieces alive) ticked and rendered, median of its
// frames; and the menu's set-up, from the hub's request to the end of its first frame.
#include "Main.h"
#include "menu/main/MainMenu.h"
#include "menu/main/MenuConfettiEffect.h"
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
#include "support/FrameShare.h"
#include "utils/InventoryManager.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string RUNTIME = SALTVANE_RUNTIME_DIR;
constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

bool installOnce(benchmark::State& state) {
    platform::setInstallDir(RUNTIME);
    platform::render::install();
    if (!platform::assets().loaded() && !platform::assets().loadInstalled()) {
        state.SkipWithError("the asset library did not load");
        return false;
    }
    return true;
}

double msSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
        .count();
}

// The hub started on a fresh store, with a ship chosen before the menu opens.
struct MenuRun {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "saltvane-menu-bench";
    platform::ManualClock clock;
    platform::ClockScope useClock{clock};
    platform::render::BackBuffer frame{WIDTH, HEIGHT};
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<Main> hub;

    explicit MenuRun(const std::string& ship) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        platform::device().reset();
        platform::device().setScreenSize(WIDTH, HEIGHT);
        platform::device().setDensity(160);
        platform::device().setGameServiceDisabled(true);
        stage = platform::make<platform::Stage>(WIDTH, HEIGHT);
        stage->setFrameRate(30);
        stage->renderHandler = [this](platform::Stage& s) {
            platform::render::sharedRenderer().renderStage(s, frame);
        };
        hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
            platform::LocalStore::openAt(dir, "Settings"), "Settings"));
        stage->addChild(hub);
        Main::inventory->unlockShip(ship);
        Main::inventory->equipShip(ship);
    }
    ~MenuRun() {
        hub->dispose();
        stage->dispose();
        std::filesystem::remove_all(dir);
    }
    void tick() {
        stage->tick();
        clock.advance(1000.0 / 30.0);
    }
    menu::MainMenu* menu() const { return dynamic_cast<menu::MainMenu*>(hub->screen().get()); }
};

// The idle menu of a boat whose captain is lifted over the water, with the confetti at its cap.
void BM_MainMenuIdleFrame1920x1080(benchmark::State& state) {
    if (!installOnce(state)) {
        return;
    }
    platform::TraceCapture quiet;
    MenuRun run("Yacht");
    run.hub->gotoScreen(Main::MAIN_MENU, true);
    for (int n = 0; n < 400 && run.menu()->state() != menu::MainMenu::STATE_IDLE; ++n) {
        run.tick();
    }
    if (run.menu()->state() != menu::MainMenu::STATE_IDLE) {
        state.SkipWithError("the boat never arrived");
        return;
    }
    // Bursts of our own in the boat keep the confetti at its 60 pieces (the shared count drops to
    // 0 whenever an effect is disposed, so the pieces alive are at least that many).
    auto* boat = run.menu()->ship().get();
    std::vector<std::unique_ptr<menu::MenuConfettiEffect>> extra;
    for (int i = 0; i < 5; ++i) {
        extra.push_back(std::make_unique<menu::MenuConfettiEffect>(boat, 100 + 80 * i, 40));
    }
    std::size_t next = 0;
    // One burst a frame while there is room, so the pieces end at staggered frames.
    const auto confettiFrame = [&] {
        if (menu::MenuConfettiEffect::count <=
            menu::MenuConfettiEffect::MAX_COUNT - menu::MenuConfettiEffect::PIECES) {
            extra[next++ % extra.size()]->burst(100, 40);
        }
        for (auto& effect : extra) {
            effect->update();
        }
    };
    // Untimed: the confetti grows to its cap and its first pieces run out.
    for (int n = 0; n < menu::MenuConfettiEffect::LIFE + 10; ++n) {
        confettiFrame();
        run.tick();
    }
    std::vector<double> frames;
    int fewest = menu::MenuConfettiEffect::MAX_COUNT;
    std::vector<double> cpu;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = benchsupport::processCpuMillis();
        confettiFrame();
        fewest = std::min(fewest, menu::MenuConfettiEffect::count);
        run.tick();
        cpu.push_back(benchsupport::processCpuMillis() - cpuStarted);
        const double ms = msSince(started);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["fewest_counted_confetti"] = fewest;
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
    // The process's CPU time beside the wall time: the renderer's bands draw on several threads.
    state.counters["cpu_ms"] = benchsupport::FrameTimes::median(cpu);
    for (auto& effect : extra) {
        effect->dispose();
    }
}
BENCHMARK(BM_MainMenuIdleFrame1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300)
    ->UseManualTime();

// From the hub's request to the end of the menu's first frame: the design clip, the boat, the
// divers, the water and the icons made, and the first frame drawn.
void BM_MainMenuSetUp1920x1080(benchmark::State& state) {
    if (!installOnce(state)) {
        return;
    }
    platform::TraceCapture quiet;
    std::vector<double> times;
    for (auto _ : state) {
        MenuRun run("Party");
        Main::inventory->addSuperBoost();
        Main::inventory->addTurboBoost();
        const auto started = std::chrono::steady_clock::now();
        run.hub->gotoScreen(Main::MAIN_MENU, true);
        run.tick();
        const double ms = msSince(started);
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
}
BENCHMARK(BM_MainMenuSetUp1920x1080)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseManualTime();

} // namespace

SALTVANE_BENCHMARK_MAIN()
