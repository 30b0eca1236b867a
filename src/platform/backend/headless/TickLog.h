// The opt-in tick timer of headless runs, for benchmarks: with SALTVANE_TICK_LOG=FILE in the
// environment, the wall time of every stage tick (input, timers, frame work and the rendered
// frame) is kept and written to FILE when the run ends, with the run's peak resident memory.
// Without the variable nothing is kept and nothing is measured.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class TickLog {
public:
    static constexpr const char* VARIABLE = "SALTVANE_TICK_LOG";

    // Reads the variable once; an unset or empty one gives a log that does nothing.
    static TickLog fromEnvironment();
    explicit TickLog(std::string file = {}) : file(std::move(file)) {}

    bool on() const { return !file.empty(); }
    // The steady clock's reading in nanoseconds (the clock every process on the machine shares,
    // so a parent can compare its own readings with the log's).
    static std::int64_t now();
    // One tick that ran from `startNs` until now. Expects ticks in order, from 1.
    void record(int tick, std::int64_t startNs);
    // Writes the file: a comment line, then "tick start_ns end_ns" per tick, then
    // "peak_rss_kib N" (the process's VmHWM). A file that cannot be written gives a trace line.
    bool write() const;

private:
    struct Tick {
        int tick;
        std::int64_t start, end;
    };
    std::string file;
    std::vector<Tick> ticks;
};

} // namespace platform
