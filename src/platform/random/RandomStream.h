// One stream of uniform random numbers (xoshiro256**, seeded through splitmix64), with a queue
// of scripted values that tests put in front of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 1);

    void seed(std::uint64_t seed);
    // A uniform double in [0, 1): the next scripted value if any, otherwise generated.
    double uniform();
    // A uniform integer in [0, n) (0 for n <= 0), drawn as int(uniform() * n).
    int uniformInt(int n);
    // A uniform double in [low, high).
    double uniformRange(double low, double high) { return low + (high - low) * uniform(); }

    // Values returned by the next draws, in order, before the generator resumes. Values are
    // used as given (tests may script 0.999 or 0).
    void script(const std::vector<double>& values);
    size_t scriptedLeft() const { return scripted.size(); }
    void clearScript() { scripted.clear(); }
    std::uint64_t draws() const { return drawCount; }

private:
    std::uint64_t next64();

    std::uint64_t state[4];
    std::deque<double> scripted;
    std::uint64_t drawCount = 0;
};

} // namespace platform
