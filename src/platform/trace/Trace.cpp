// Trace sink: a replaceable function, guarded so that the audio thread may trace too.
#include "platform/trace/Trace.h"

#include <cstdio>

namespace platform {
namespace {
// Lines go to one process-wide sink held behind a mutex, or to standard error when the sink is
// empty. A capture installs itself as that sink, stores lines under its own mutex and can pass
// them on to the sink it replaced.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
TraceSink& currentSink() {
    static TraceSink sink;
    return sink;
}
} // namespace

void trace(const std::string& line) {
    TraceSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // Copied under the lock and called after it is released, so a sink may itself trace or
        // replace the sink without deadlock.
        sink = currentSink();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

TraceSink setTraceSink(TraceSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    TraceSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

TraceCapture::TraceCapture(bool echoLines) : echo(echoLines) {
    previous = setTraceSink([this](const std::string& line) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            captured.push_back(line);
        }
        if (echo) {
            if (previous) {
                previous(line);
            } else {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
        }
    });
}

TraceCapture::~TraceCapture() {
    // Each capture puts back the sink it found, so nested captures must end in reverse order of
    // creation.
    setTraceSink(previous);
}

std::vector<std::string> TraceCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex);
    return captured;
}

bool TraceCapture::contains(const std::string& fragment) const {
    // Takes no lock here: count() locks the same mutex, which is not recursive.
    return count(fragment) > 0;
}

size_t TraceCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (const auto& line : captured) {
        // Counts lines, not occurrences: a line holding the fragment twice adds one.
        if (line.find(fragment) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void TraceCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex);
    captured.clear();
}

} // namespace platform
