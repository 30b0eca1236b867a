// Which ids of a content table may appear at a tile row: consecutive bands of rows sharing
// their boundary rows, each with the ids filed into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/data/DepthBand.h"

namespace game {

class DepthBandManager {
public:
    DepthBandManager();
    virtual ~DepthBandManager() = default;

    // Makes band boundaries at both rows (bandMin <= bandMax).
    void addDepthBand(std::int32_t bandMin, std::int32_t bandMax);
    // A uniformly chosen id of the first band holding the row (both ends count), or -1.
    std::int32_t getIdByDepth(std::int32_t depth) const;
    // The band's own list; rows past every band get the last band's list.
    const std::vector<std::int32_t>& getIdsForDepth(std::int32_t depth) const;
    void removeId(std::int32_t id);
    std::shared_ptr<DepthBandManager> clone() const;

    std::int32_t min() const { return min_; }
    std::int32_t max() const { return max_; }
    const std::vector<std::shared_ptr<DepthBand>>& bands() const { return bandList; }

    // Uniform numbers in [0, 1): the game's gameplay stream unless a test replaces it.
    std::function<double()> random;

protected:
    void addToBand(std::int32_t itemId, std::int32_t bandMin, std::int32_t bandMax);
    void allowForAllDepths(std::int32_t itemId);
    // The single band (1, 10) that a loader falls back on when no entry is restricted.
    void addDefaultBand();

    std::vector<std::shared_ptr<DepthBand>> bandList;
    std::int32_t min_ = 0;
    std::int32_t max_ = 0;
};

} // namespace game
