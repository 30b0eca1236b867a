// The game's one source of randomness: a gameplay stream, which the dive's rules draw from and
// which a seed makes reproducible, and a cosmetic stream for effects, so that changing art or
// particles never shifts the gameplay draws.
#pragma once

#include "platform/random/RandomStream.h"

#include <cstdint>

namespace platform {

class Random {
public:
    explicit Random(std::uint64_t seed = 1);

    // Seeds both streams (the cosmetic one from a value derived from the seed).
    void seed(std::uint64_t seed);
    std::uint64_t currentSeed() const { return seedValue; }

    RandomStream& gameplay() { return gameplayStream; }
    RandomStream& cosmetic() { return cosmeticStream; }

    // Uniform [0, 1) from the gameplay stream.
    double uniform() { return gameplayStream.uniform(); }
    // Uniform [0, 1) from the cosmetic stream.
    double cosmeticUniform() { return cosmeticStream.uniform(); }

private:
    std::uint64_t seedValue;
    RandomStream gameplayStream;
    RandomStream cosmeticStream;
};

// The process-wide source (call it as platform::random(): plain random() is POSIX). Seeded from the
// command line (--seed) or the time at start-up.
Random& random();

} // namespace platform
