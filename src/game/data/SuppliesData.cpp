// The consumables and torpedoes on sale
#include "game/data/SuppliesData.h"

namespace game {

SuppliesData::SuppliesData(const std::vector<std::uint8_t>& source) {
    readTextRecords(source, "supplies.fi", "supply",
                    {"name", "type", "description", "cost", "iconName", "showCount"});
}

} // namespace game
