// Which ids of a content table may appear at a tile row.
#include "game/data/DepthBandManager.h"

#include "platform/random/Random.h"

#include <algorithm>

namespace game {

namespace {

// Gameplay draws come from the game's one seeded source, so a seeded run repeats itself.
double defaultRandom() {
    return platform::random().uniform();
}

// Cuts the band that holds the row strictly inside it; a row on a boundary or outside every band
// changes nothing. Ids already filed stay with the upper part and the new lower part starts empty,
// so boundaries have to be made before ids are filed.
void splitAt(std::vector<std::shared_ptr<DepthBand>>& bands, std::int32_t row) {
    for (size_t i = 0; i < bands.size(); ++i) {
        DepthBand& band = *bands[i];
        if (band.min < row && row < band.max) {
            auto before = std::make_shared<DepthBand>(band.min, row);
            band.min = row;
            bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(i), before);
            return;
        }
    }
}

} // namespace

DepthBandManager::DepthBandManager() : random(defaultRandom) {}

// Stretches the covered range first, then cuts at both rows. From an empty list with both limits
// 0, (5, 20) appends 0-20 and cuts it into 0-5 and 5-20; (10, 30) then appends 20-30 and cuts 5-20
// at 10.
void DepthBandManager::addDepthBand(std::int32_t bandMin, std::int32_t bandMax) {
    if (bandMin == bandMax) {
        return;
    }
    // The new band reaches up to the old minimum, not just to bandMax, so that the list has no
    // gap.
    if (bandMin < min_) {
        bandList.insert(bandList.begin(), std::make_shared<DepthBand>(bandMin, min_));
        min_ = bandMin;
    }
    if (bandMax > max_) {
        bandList.push_back(std::make_shared<DepthBand>(max_, bandMax));
        max_ = bandMax;
    }
    splitAt(bandList, bandMin);
    splitAt(bandList, bandMax);
}

// Files the id from the band holding bandMin through the first one that reaches bandMax. The upper
// end is excluded when looking for the start, so with bands 0-5 and 5-20 a range of 5 to 20 goes
// into the second alone.
void DepthBandManager::addToBand(std::int32_t itemId, std::int32_t bandMin, std::int32_t bandMax) {
    bool filing = false;
    for (const auto& band : bandList) {
        if (!filing && band->min <= bandMin && bandMin < band->max) {
            filing = true;
        }
        if (!filing) {
            continue;
        }
        band->idList.push_back(itemId);
        if (band->max >= bandMax) {
            return;
        }
    }
}

// Reaches just the bands present at the time of the call.
void DepthBandManager::allowForAllDepths(std::int32_t itemId) {
    for (const auto& band : bandList) {
        band->idList.push_back(itemId);
    }
}

void DepthBandManager::addDefaultBand() {
    bandList.push_back(std::make_shared<DepthBand>(1, 10));
    min_ = 1;
    max_ = 10;
}

std::int32_t DepthBandManager::getIdByDepth(std::int32_t depth) const {
    for (const auto& band : bandList) {
        // A shared boundary row belongs to the earlier band here: with 0-5 and 5-20, row 5 draws
        // from 0-5.
        if (band->min <= depth && depth <= band->max) {
            if (band->idList.empty()) {
                return -1;
            }
            // With three ids a draw of 0.99 gives 2.97, so index 2. The clamp below keeps the
            // index in the list should a replaced source return 1.
            size_t index = static_cast<size_t>(random() * static_cast<double>(band->idList.size()));
            return band->idList[std::min(index, band->idList.size() - 1)];
        }
    }
    return -1;
}

const std::vector<std::int32_t>& DepthBandManager::getIdsForDepth(std::int32_t depth) const {
    static const std::vector<std::int32_t> none;
    for (const auto& band : bandList) {
        if (band->min <= depth && depth <= band->max) {
            return band->idList;
        }
    }
    // Unlike getIdByDepth, a row outside the bands still gets a list, and that includes rows
    // before the first band.
    return bandList.empty() ? none : bandList.back()->idList;
}

void DepthBandManager::removeId(std::int32_t id) {
    for (const auto& band : bandList) {
        band->idList.erase(std::remove(band->idList.begin(), band->idList.end(), id),
                           band->idList.end());
    }
}

// Bands are copied one by one, so removing an id from the copy leaves this manager's lists alone.
std::shared_ptr<DepthBandManager> DepthBandManager::clone() const {
    auto copy = std::make_shared<DepthBandManager>();
    copy->min_ = min_;
    copy->max_ = max_;
    copy->random = random;
    for (const auto& band : bandList) {
        copy->bandList.push_back(band->clone());
    }
    return copy;
}

} // namespace game
