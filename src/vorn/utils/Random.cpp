// Averages uniform draws of the game's random source.
#include "vorn/utils/Random.h"

#include "platform/random/Random.h"

namespace vorn::utils {

double Random::normal() {
    double sum = 0;
    for (int i = 0; i < NORMAL_SAMPLE_SIZE; ++i) {
        sum += platform::random().uniform();
    }
    return sum / NORMAL_SAMPLE_SIZE;
}

} // namespace vorn::utils
