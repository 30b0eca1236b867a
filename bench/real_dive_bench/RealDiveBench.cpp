// A real dive at every screen size: the game binary replays a recorded dive (this folder's
// scripts: hints, swims, drilling, chests, loot and fights, until the air runs out) through the
// real hub at 960x640, 1920x1080, 2560x1440 and 3840x2160, each in a process of its own, and
// times every tick inside the program (its tick log): the whole tick, logic and the rendered
// frame. Reported: the median tick, p99, the longest tick and where it fell, how many ticks went
// over the 33 ms frame, and the process's peak resident memory.
#include "support/FrameShare.h"
#include "support/TimedRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

const std::string RUNTIME = benchsupport::gameRuntime(SALTVANE_RUNTIME_DIR);
const std::string SCRIPTS = SALTVANE_DIVE_SCRIPTS;

// The scripts' runs: seed 3, a plain dive started at once, up to the tick that hands the dive
// over to the results.
struct Dive {
    int width, height, lastTick;
};
constexpr Dive DIVES[] = {
    {960, 640, 2038}, {1920, 1080, 2153}, {2560, 1440, 2198}, {3840, 2160, 2555}};

void BM_RealDive(benchmark::State& state) {
    const Dive& dive = DIVES[state.range(0)];
    const std::string size = std::to_string(dive.width) + "x" + std::to_string(dive.height);
    benchsupport::TimedRun run;
    for (auto _ : state) {
        run = benchsupport::runTimed(RUNTIME, {"--seed", "3", "--dive", "No boost", "--size", size,
                                               "--input", SCRIPTS + "/dive-" + size + ".script",
                                               "--frames", std::to_string(dive.lastTick)});
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        state.SetIterationTime(benchsupport::percentile(run.durations(), 0.5) / 1000.0);
    }
    const std::vector<double> ticks = run.durations();
    const auto longest =
        std::max_element(run.ticks.begin(), run.ticks.end(),
                         [](const auto& a, const auto& b) { return a.ms() < b.ms(); });
    state.SetLabel(size);
    state.counters["median_ms"] = benchsupport::percentile(ticks, 0.5);
    state.counters["p99_ms"] = benchsupport::percentile(ticks, 0.99);
    state.counters["max_ms"] = longest->ms();
    state.counters["max_at_tick"] = longest->tick;
    state.counters["first_ms"] = run.msOf(1);
    state.counters["over_33ms"] = static_cast<double>(std::count_if(
        ticks.begin(), ticks.end(), [](double ms) { return ms > benchsupport::FRAME_MS; }));
    state.counters["ticks"] = static_cast<double>(ticks.size());
    state.counters["peak_rss_MiB"] = static_cast<double>(run.peakRssKib) / 1024.0;
}
BENCHMARK(BM_RealDive)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

SALTVANE_BENCHMARK_MAIN()
