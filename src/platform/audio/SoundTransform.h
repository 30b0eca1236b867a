// Volume and pan of one playing sound.
#pragma once

namespace platform {

struct SoundTransform {
    // 1 plays the samples as they are; above 1 amplifies (the mixer clips the sum, not the voice).
    double volume = 1.0;
    // -1 is the left side only, 0 both sides at full level, 1 the right side only.
    double pan = 0.0;
};

} // namespace platform
