// Clocks for a frame's figures: wall time (what the player waits for, whatever threads drew it)
// and the whole process's CPU time beside it (what the frame costs the cores, workers included).
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace benchsupport {

inline double wallMillis() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double processCpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Wall and process CPU time of a stretch of work, taken together.
struct FrameTimes {
    std::vector<double> wall, cpu;

    struct Started {
        double wall, cpu;
    };
    static Started start() { return {wallMillis(), processCpuMillis()}; }
    void stop(const Started& s) {
        wall.push_back(wallMillis() - s.wall);
        cpu.push_back(processCpuMillis() - s.cpu);
    }
    static double median(std::vector<double> v) {
        if (v.empty()) {
            return 0;
        }
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    static double p90(std::vector<double> v) {
        if (v.empty()) {
            return 0;
        }
        std::sort(v.begin(), v.end());
        return v[v.size() * 9 / 10];
    }
};

} // namespace benchsupport
