// The collection market: the one standing offer per collection that the sell button makes when
// none stands or the last has run out, kept in the profile under the collection's icon name.
#pragma once

#include <cstdint>

namespace game {
class BuyersData;
class CollectionRecord;
} // namespace game

namespace utils {
class InventoryManager;
} // namespace utils

namespace menu {

class CollectionMarket {
public:
    // Makes a new offer on `record` when the collection is complete and has no offer that still
    // stands at `nowMillis` (wall-clock milliseconds): bidder from `buyers`, bid, time stamp,
    // lifetime, stored in that order. A standing offer is left as it is. Returns true when the
    // collection is complete, so the sell card may open on the stored offer; false (and nothing
    // stored) when it is not.
    static bool offerFor(const game::CollectionRecord& record, const game::BuyersData& buyers,
                         utils::InventoryManager& inventory, std::int64_t nowMillis);
};

} // namespace menu
