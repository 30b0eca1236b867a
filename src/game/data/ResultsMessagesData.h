// The results screen's texts ("resultsmessages.fi"): tips, and summaries rated by how good a
// dive was, each qualifying by a coin or a depth limit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"

namespace game {

class ResultsMessagesData {
public:
    explicit ResultsMessagesData(const std::vector<std::uint8_t>& source);

    // Tips ("id", "message") and summaries ("id", "rating", "coinLimit", "depthLimit",
    // "message") at the integer of their ids. Position 0 holds none of the data file's: a record
    // without a usable id is kept there, out of reach of the look-ups.
    std::vector<std::shared_ptr<DataRecord>> lookUpTips{nullptr};
    std::vector<std::shared_ptr<DataRecord>> lookUpSummaries{nullptr};
    std::int32_t tipCount = 0;
    // Uniform numbers in [0, 1): the game's gameplay stream unless a test replaces it.
    std::function<double()> random;

    const DataRecord* getTipById(std::int32_t id) const;
    // A tip's message picked uniformly from ids 1 to tipCount; empty when there is none.
    std::string getRandomTip() const;
    // Of the summaries whose coin limit is at most `coins` or whose depth limit is at most
    // `depth`, the highest rated (lowest id among equals); null when none qualifies.
    const DataRecord* getHighestRatedSummary(std::int32_t coins, std::int32_t depth) const;
};

} // namespace game
