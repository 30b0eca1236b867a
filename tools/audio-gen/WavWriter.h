// 16-bit PCM WAV files for the effects.
#pragma once

#include <cstdint>
#include <vector>

namespace audiogen {

class WavWriter {
public:
    // Interleaved floats with `channels` channels at `rate`; quantised with triangular dither
    // from a fixed seed, so the same samples always give the same file.
    static std::vector<std::uint8_t> encode(const std::vector<float>& samples, int channels,
                                            int rate = 44100);
};

} // namespace audiogen
