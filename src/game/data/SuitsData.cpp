// The diving suits
#include "game/data/SuitsData.h"

namespace game {

SuitsData::SuitsData(const std::vector<std::uint8_t>& source) {
    readTextRecords(source, "suits.fi", "suit",
                    {"name", "description", "cost", "iconName", "locked", "unlockHint",
                     "unlockMode", "air", "att", "def"});
}

} // namespace game
