// The collection market: the one standing offer per collection that the sell button makes when
// none stands or the last has run out, kept in the profile under the collection's icon name.
#pragma once

#include <cstdint>
#include <string>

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
    static constexpr std::int64_t MILLIS_PER_SECOND = 1000;
    static constexpr std::int64_t SECONDS_PER_MINUTE = 60;

    // Makes a new offer on `record` when the collection is complete and has no offer that still
    // stands at `nowMillis` (wall-clock milliseconds): bidder from `buyers`, bid, time stamp,
    // lifetime, stored in that order. A standing offer is left as it is. Returns true when the
    // collection is complete, so the sell card may open on the stored offer; false (and nothing
    // stored) when it is not.
    static bool offerFor(const game::CollectionRecord& record, const game::BuyersData& buyers,
                         utils::InventoryManager& inventory, std::int64_t nowMillis);

    // True when the collection has no offer, or its offer has run out by `nowMillis`.
    static bool isOfferNeeded(const std::string& collectionName,
                              const utils::InventoryManager& inventory, std::int64_t nowMillis);
    // Milliseconds the stored offer still stands at `nowMillis`: 0 or less once it has run out,
    // and when there is no offer.
    static std::int64_t timeLeftMillis(const std::string& collectionName,
                                       const utils::InventoryManager& inventory,
                                       std::int64_t nowMillis);
    // "hh:mm:ss" of a time left: whole hours (any number, at least two digits), then minutes and
    // seconds of two digits each; "00:00:00" for none left.
    static std::string formatCountdown(std::int64_t millisLeft);
};

} // namespace menu
