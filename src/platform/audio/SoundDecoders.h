// Decoders that turn file bytes into the mixer's format: 44,100 Hz, stereo, interleaved floats.
// MP3 is decoded here; WAV goes through a decoder that a backend registers, so that this module
// needs no window-system library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

using PcmSamples = std::vector<float>;
using WavDecoder = std::function<std::optional<PcmSamples>(const std::vector<std::uint8_t>&)>;

class SoundDecoders {
public:
    static constexpr int SAMPLE_RATE = 44100;

    // Decodes a whole MP3 file. Gapless: the encoder delay and padding that an Info tag declares
    // are cut off, so the samples start and end where the encoded source did. Other sample rates
    // and mono are converted. Broken input gives nullopt and a trace line.
    static std::optional<PcmSamples> decodeMp3(const std::vector<std::uint8_t>& bytes);

    // The WAV decoder in use; none until a backend registers one (then fromAsset fails softly).
    static void setWavDecoder(WavDecoder decoder);
    static std::optional<PcmSamples> decodeWav(const std::vector<std::uint8_t>& bytes);
    static bool hasWavDecoder();
};

} // namespace platform
