// Level and cleanliness measures for generated sound: we cannot listen to it, so we measure it.
#pragma once

#include <cstddef>
#include <vector>

namespace audiogen {

struct Levels {
    double peak = 0;      // largest |sample|
    double rms = 0;       // over the whole sound
    double loudness = 0;  // loudest 100 ms window's RMS, after a gentle low-cut (dBFS)
    double dc = 0;        // mean of all samples
    double edgeStart = 0; // |first frame|
    double edgeEnd = 0;   // |last frame|
    int clicks = 0;       // jumps far above the local sample-to-sample movement
};

class Measure {
public:
    // Interleaved samples with `channels` channels. With `looped`, the jump from the last frame
    // back to the first counts too (a loop seam is heard like any other sample step).
    static Levels of(const std::vector<float>& samples, int channels, bool looped = false);
    static double toDb(double amplitude);
    // Sample steps larger than this many times the local step RMS, and above an absolute floor,
    // count as clicks.
    static constexpr double CLICK_RATIO = 10.0;
    static constexpr double CLICK_FLOOR = 0.05;
};

} // namespace audiogen
