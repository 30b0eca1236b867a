// The frame rate of the display and the pacing of ticks against a clock.
#pragma once

#include <cstdint>

namespace platform {

constexpr double DEFAULT_FRAME_RATE = 30;

// Tells a backend when the next frame is due. Frame times are kept exactly (frame n falls at
// n * 1000 / rate ms after the pacing started), so a 30 fps run does 30 ticks per second.
class FrameTicker {
public:
    explicit FrameTicker(double frameRate = DEFAULT_FRAME_RATE);

    // Changing the rate restarts the pacing from `nowMs`.
    void setFrameRate(double frameRate, std::int64_t nowMs = 0);
    double frameRate() const { return rate; }

    // How many frames are due at `nowMs` (0 at frame rate 0). After a long stall the count is
    // capped at `maxCatchUp` and the pacing jumps to now.
    int framesDue(std::int64_t nowMs, int maxCatchUp = 4);
    // Milliseconds until the next frame is due (0 if one is due; -1 at frame rate 0).
    std::int64_t millisToNextFrame(std::int64_t nowMs) const;

private:
    double dueAt(std::int64_t frame) const;

    double rate;
    std::int64_t originMs = 0;
    std::int64_t framesDone = 0;
};

} // namespace platform
