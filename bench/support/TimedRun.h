// The real game binary run headless in a process of its own, timing itself: its tick log
// (SALTVANE_TICK_LOG, docs/headless.md) gives every tick's wall time and the run's peak memory,
// measured inside the program, so neither the launch of a shell nor the writing of a picture is
// counted. The steady clock is the machine's, so the launch time taken here and the ticks
// taken there are on one clock.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace benchsupport {

// The folder of the game binary and its data: the build's own, or SALTVANE_BENCH_RUNTIME (so
// that one bench program can time another build, by turns with its own).
inline std::string gameRuntime(const std::string& built) {
    const char* other = std::getenv("SALTVANE_BENCH_RUNTIME");
    return other != nullptr && *other != '\0' ? std::string(other) : built;
}

struct TimedRun {
    struct Tick {
        int tick = 0;
        std::int64_t start = 0, end = 0; // steady clock, ns
        double ms() const { return static_cast<double>(end - start) / 1e6; }
    };
    bool ok = false;
    std::string error;
    std::int64_t launched = 0; // steady clock, ns: just before the process was made
    std::vector<Tick> ticks;
    long peakRssKib = 0;

    // Milliseconds from the launch to the end of tick `n` (from 1); -1 when there is none.
    double msToEndOf(int n) const {
        for (const Tick& t : ticks) {
            if (t.tick == n) {
                return static_cast<double>(t.end - launched) / 1e6;
            }
        }
        return -1;
    }
    double msOf(int n) const {
        for (const Tick& t : ticks) {
            if (t.tick == n) {
                return t.ms();
            }
        }
        return -1;
    }
    std::vector<double> durations() const {
        std::vector<double> out;
        out.reserve(ticks.size());
        for (const Tick& t : ticks) {
            out.push_back(t.ms());
        }
        return out;
    }
};

inline std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs `runtime`/saltvane --headless with `args` over a fresh user data folder; its output goes
// nowhere.
inline TimedRun runTimed(const std::string& runtime, const std::vector<std::string>& args) {
    TimedRun run;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("saltvane-timed-run-" + std::to_string(::getpid()) + "-" +
                      std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string log = (dir / "ticks.txt").string();
    const std::string home = (dir / "home").string();
    const std::string binary = runtime + "/saltvane";
    std::vector<std::string> words = {binary, "--headless", "--data-home", home};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    run.launched = steadyNs();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("SALTVANE_TICK_LOG", log.c_str(), 1);
        ::setenv("SALTVANE_DATA_DIR", runtime.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        run.error = binary + " did not run to its end";
    } else {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string first;
            words >> first;
            if (first == "peak_rss_kib") {
                words >> run.peakRssKib;
            } else if (!first.empty() && first[0] != '#') {
                TimedRun::Tick t;
                t.tick = std::atoi(first.c_str());
                words >> t.start >> t.end;
                run.ticks.push_back(t);
            }
        }
        run.ok = !run.ticks.empty();
        if (!run.ok) {
            run.error = "no tick log from " + binary;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return run;
}

// The value below which a share `p` (0..1) of `values` lie, by nearest rank.
inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

} // namespace benchsupport
