// The sell button's offer: a standing offer is kept until its lifetime has run out; a new one
// draws its bidder, bid and lifetime from the collection's market ranges.
#include "menu/collections/CollectionMarket.h"

#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "platform/random/Random.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/Random.h"

#include <chrono>

namespace menu {

bool CollectionMarket::offerFor(const game::CollectionRecord& record,
                                const game::BuyersData& buyers, utils::InventoryManager& inventory,
                                std::int64_t nowMillis) {
    const std::string icon = record.text("iconName");
    if (!inventory.isCollectionCompleted(icon)) {
        return false;
    }
    using utils::InventoryManager;
    const auto stamp = inventory.getCollectionSellTimestamp(icon);
    bool needed = !stamp.has_value();
    if (stamp) {
        const std::int64_t madeAt =
            std::chrono::duration_cast<std::chrono::milliseconds>(stamp->time_since_epoch())
                .count();
        // Milliseconds in 64 bits: a long lifetime never turns negative.
        const std::int64_t lifetime =
            static_cast<std::int64_t>(inventory.getCollectionBidDuration(icon)) * 1000;
        needed = nowMillis - madeAt > lifetime;
    }
    if (!needed) {
        return true;
    }
    const double auctionMin = record.integer("auctionMin");
    const double auctionMax = record.integer("auctionMax");
    const double refreshMin = record.integer("refreshTimeMin");
    const double refreshMax = record.integer("refreshTimeMax");
    const std::string bidder = buyers.genBuyerName();
    const auto bid = static_cast<std::int32_t>(
        (auctionMax - auctionMin) * vorn::utils::Random::normal() + auctionMin);
    const auto duration = static_cast<std::int32_t>(
        (refreshMax * 60 - refreshMin * 60) * platform::random().uniform() + refreshMin * 60);
    inventory.setCollectionBidder(icon, bidder);
    inventory.setCollectionBidValue(icon, bid);
    inventory.setCollectionSellTimestamp(
        icon, InventoryManager::Date(std::chrono::milliseconds(nowMillis)));
    inventory.setCollectionBidDuration(icon, duration);
    return true;
}

} // namespace menu
