// A random number peaked at the middle of its range (the market's bids are drawn with it).
#pragma once

namespace vorn::utils {

class Random {
public:
    static constexpr int NORMAL_SAMPLE_SIZE = 3;
    // The mean of three uniform draws of the gameplay stream: in [0, 1), most likely near 0.5.
    static double normal();
};

} // namespace vorn::utils
