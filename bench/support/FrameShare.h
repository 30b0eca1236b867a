// Benchmark output that also gives every figure as a share of the 33.3 ms frame (30 frames a
// second): the time column, and every counter whose name ends in "_ms".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchsupport {

constexpr double FRAME_MS = 1000.0 / 30.0;

// "12.3% of frame" for a figure in milliseconds.
inline std::string frameShare(double ms) {
    const double percent = ms / FRAME_MS * 100.0;
    char text[48];
    // Two significant digits for the small shares, so that none reads as nothing.
    std::snprintf(text, sizeof(text), percent >= 1 ? "%.1f%% of frame" : "%.2g%% of frame",
                  percent);
    return text;
}

// The console output with a label of shares appended to each line.
class FrameShareReporter : public benchmark::ConsoleReporter {
public:
    FrameShareReporter()
        : benchmark::ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> labelled(runs);
        for (Run& run : labelled) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate &&
                                       run.aggregate_unit == benchmark::kPercentage)) {
                continue;
            }
            const double ms = run.GetAdjustedRealTime() /
                              benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
            std::string shares = "time " + frameShare(ms);
            for (const auto& [name, counter] : run.counters) {
                if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ms") == 0) {
                    shares += ", " + name + " " + frameShare(counter.value);
                }
            }
            run.report_label = run.report_label.empty() ? shares : run.report_label + "; " + shares;
        }
        benchmark::ConsoleReporter::ReportRuns(labelled);
    }
};

// BENCHMARK_MAIN with the shares on the console; another --benchmark_format keeps its own
// reporter.
inline int runBenchmarks(int argc, char** argv) {
    bool console = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 &&
            std::strcmp(argv[i] + 19, "console") != 0) {
            console = false;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (console) {
        FrameShareReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport

#define SALTVANE_BENCHMARK_MAIN()                                                                  \
    int main(int argc, char** argv) {                                                              \
        return benchsupport::runBenchmarks(argc, argv);                                            \
    }
