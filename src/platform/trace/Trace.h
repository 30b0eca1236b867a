// The one diagnostic sink of the game: every failure writes a line here instead of throwing.
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

using TraceSink = std::function<void(const std::string&)>;

// Writes one line. With no sink set, lines go to standard error.
void trace(const std::string& line);

// trace("bitmapScaler", 4) writes "bitmapScaler 4": parts joined by one space.
template <class First, class Second, class... Rest>
void trace(const First& first, const Second& second, const Rest&... rest) {
    std::ostringstream out;
    out << first << ' ' << second;
    ((out << ' ' << rest), ...);
    trace(out.str());
}

// Replaces the sink and returns the previous one.
TraceSink setTraceSink(TraceSink sink);

// Collects every trace line written while it lives (tests read them back). Nests: the previous
// sink is restored on destruction. Lines are also echoed to the previous sink when `echo` is set.
class TraceCapture {
public:
    explicit TraceCapture(bool echo = false);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex mutex;
    std::vector<std::string> captured;
    TraceSink previous;
    bool echo;
};

} // namespace platform
