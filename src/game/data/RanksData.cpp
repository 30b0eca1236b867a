// The player ranks
#include "game/data/RanksData.h"

namespace game {

RanksData::RanksData(const std::vector<std::uint8_t>& source) {
    readTextRecords(source, "ranks.fi", "rank", {"name", "xpRequired", "reward"});
}

} // namespace game
