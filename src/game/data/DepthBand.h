// One band of tile rows and the ids of the content allowed in it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

class DepthBand {
public:
    DepthBand(std::int32_t min, std::int32_t max) : min(min), max(max) {}

    std::int32_t min;
    std::int32_t max;
    std::vector<std::int32_t> idList;

    std::shared_ptr<DepthBand> clone() const {
        auto copy = std::make_shared<DepthBand>(min, max);
        copy->idList = idList;
        return copy;
    }
};

} // namespace game
