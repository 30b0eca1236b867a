// What the inventory reports to the statistics: the coins that each paid purchase cost.
// The statistics service implements it.
#pragma once

#include <cstdint>

namespace utils {

class StatsReporter {
public:
    virtual ~StatsReporter() = default;
    virtual void reportCoinsSpent(std::int32_t amount) = 0;
};

} // namespace utils
