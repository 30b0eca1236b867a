// RIFF/WAVE with one fmt chunk and one data chunk, little-endian.
#include "WavWriter.h"

#include "Rng.h"

#include <algorithm>
#include <cmath>

namespace audiogen {
namespace {
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        // Shifting out the low byte first gives little-endian output whatever the host's byte
        // order.
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}
} // namespace

std::vector<std::uint8_t> WavWriter::encode(const std::vector<float>& samples, int channels,
                                            int rate) {
    // Two bytes a sample keeps this even, so the data chunk needs no pad byte.
    std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44-byte header less 8 is 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame below: 88200 and 2 for mono at 44100.
    put32(out, static_cast<std::uint32_t>(rate * channels * 2));
    put16(out, static_cast<std::uint16_t>(channels * 2));
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    Rng dither(0x5a17);
    for (float s : samples) {
        double x = static_cast<double>(s) * 32767.0;
        // Silence stays exact silence: no dither where there is nothing to hide.
        if (x != 0.0) {
            // The difference of two uniform values is triangular, within one 16-bit step either
            // way.
            x += dither.uniform() - dither.uniform();
        }
        // Clamping comes after the dither, so a full-scale sample pushed past 32767 cannot wrap
        // round to a negative value in the 16-bit cast.
        long q = std::lround(std::clamp(x, -32767.0, 32767.0));
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return out;
}

} // namespace audiogen
