// The headless tick timer (see TickLog.h and docs/headless.md).
#include "platform/backend/headless/TickLog.h"

#include "platform/trace/Trace.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {
// The process's peak resident memory in KiB, as the kernel keeps it; 0 when it cannot be read.
long peakResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}
} // namespace

TickLog TickLog::fromEnvironment() {
    const char* file = std::getenv(VARIABLE);
    return TickLog(file != nullptr ? file : "");
}

std::int64_t TickLog::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TickLog::record(int tick, std::int64_t startNs) {
    ticks.push_back({tick, startNs, now()});
}

bool TickLog::write() const {
    if (!on()) {
        return true;
    }
    std::ofstream out(file, std::ios::trunc);
    out << "# tick start_ns end_ns (steady clock)\n";
    for (const Tick& t : ticks) {
        out << t.tick << ' ' << t.start << ' ' << t.end << '\n';
    }
    out << "peak_rss_kib " << peakResidentKib() << '\n';
    out.close();
    if (!out) {
        trace("Tick log not written:", file);
        return false;
    }
    return true;
}

} // namespace platform
