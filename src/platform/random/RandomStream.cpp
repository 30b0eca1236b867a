// xoshiro256** over a splitmix64-expanded seed.
#include "platform/random/RandomStream.h"

namespace platform {

namespace {
// Expands one seed into four state words, steps them for raw 64-bit values and scales those to
// doubles and integers. Scripted values are served first.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t v, int k) {
    return (v << k) | (v >> (64 - k));
}
} // namespace

RandomStream::RandomStream(std::uint64_t s) {
    seed(s);
}

// Restarts the generator and the draw count but leaves queued scripted values in place.
void RandomStream::seed(std::uint64_t s) {
    std::uint64_t x = s;
    for (auto& word : state) {
        word = splitmix(x);
    }
    drawCount = 0;
}

std::uint64_t RandomStream::next64() {
    const std::uint64_t result = rotl(state[1] * 5, 7) * 9;
    const std::uint64_t t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
}

double RandomStream::uniform() {
    // Scripted draws are counted too, though they do not advance the generator state.
    ++drawCount;
    if (!scripted.empty()) {
        const double v = scripted.front();
        scripted.pop_front();
        return v;
    }
    // 53 random bits: every value is a multiple of 2^-53 below 1.
    return static_cast<double>(next64() >> 11) * 0x1.0p-53;
}

int RandomStream::uniformInt(int n) {
    if (n <= 0) {
        return 0;
    }
    const int v = static_cast<int>(uniform() * n);
    // Scripted values may lie outside [0, 1): with n = 6, a scripted 1.0 gives 6 and is brought
    // back to 5.
    return v >= n ? n - 1 : (v < 0 ? 0 : v);
}

void RandomStream::script(const std::vector<double>& values) {
    scripted.insert(scripted.end(), values.begin(), values.end());
}

} // namespace platform
