// The two-stream random source.
#include "platform/random/Random.h"

namespace platform {

namespace {
constexpr std::uint64_t COSMETIC_SALT = 0xC05E71C5A17ULL;
}

Random::Random(std::uint64_t s)
    : seedValue(s), gameplayStream(s), cosmeticStream(s ^ COSMETIC_SALT) {}

void Random::seed(std::uint64_t s) {
    seedValue = s;
    gameplayStream.seed(s);
    cosmeticStream.seed(s ^ COSMETIC_SALT);
}

Random& random() {
    static Random* source = new Random(1); // never destroyed: used until exit
    return *source;
}

} // namespace platform
