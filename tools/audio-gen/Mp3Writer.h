// MP3 encoding with libmp3lame, with the Info tag that lets a gapless decoder cut the encoder
// delay and padding back off.
#pragma once

#include <cstdint>
#include <vector>

namespace audiogen {

class Mp3Writer {
public:
    // Interleaved stereo floats at 44,100 Hz to a constant-bitrate MP3 (kbps), or empty when
    // the encoder refuses.
    static std::vector<std::uint8_t> encode(const std::vector<float>& stereo, int kbps = 128);
};

} // namespace audiogen
