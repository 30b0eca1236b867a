// The market's offers: when one is needed, how it is drawn and how long it has left.
#include "menu/collections/CollectionMarket.h"

#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "platform/random/Random.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace menu {

namespace {

constexpr std::int64_t MILLIS_PER_HOUR = 3600000;
constexpr std::int64_t MILLIS_PER_MINUTE = 60000;

// The whole part of a draw across [low, high): a draw just under 1 can round up to `high` in
// floating point, which the range leaves out.
double below(double value, double low, double high) {
    const double whole = std::trunc(value);
    return high > low && whole >= high ? high - 1 : whole;
}

std::int64_t stampMillis(const utils::InventoryManager::Date& stamp) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(stamp.time_since_epoch()).count();
}

} // namespace

bool CollectionMarket::isOfferNeeded(const std::string& collectionName,
                                     const utils::InventoryManager& inventory,
                                     std::int64_t nowMillis) {
    const auto stamp = inventory.getCollectionSellTimestamp(collectionName);
    if (!stamp) {
        return true;
    }
    // In 64 bits: the lifetime's milliseconds pass 32 bits after some 24 days.
    const std::int64_t lifetime =
        static_cast<std::int64_t>(inventory.getCollectionBidDuration(collectionName)) *
        MILLIS_PER_SECOND;
    return nowMillis - stampMillis(*stamp) > lifetime;
}

std::int64_t CollectionMarket::timeLeftMillis(const std::string& collectionName,
                                              const utils::InventoryManager& inventory,
                                              std::int64_t nowMillis) {
    const auto stamp = inventory.getCollectionSellTimestamp(collectionName);
    if (!stamp) {
        return 0;
    }
    const std::int64_t lifetime =
        static_cast<std::int64_t>(inventory.getCollectionBidDuration(collectionName)) *
        MILLIS_PER_SECOND;
    return lifetime - (nowMillis - stampMillis(*stamp));
}

bool CollectionMarket::offerFor(const game::CollectionRecord& record,
                                const game::BuyersData& buyers, utils::InventoryManager& inventory,
                                std::int64_t nowMillis) {
    const std::string name = record.text("iconName");
    if (!inventory.isCollectionCompleted(name)) {
        return false;
    }
    if (!isOfferNeeded(name, inventory, nowMillis)) {
        return true;
    }
    // Drawn in this order, so a seed gives the same offer: bidder, bid, lifetime.
    const std::string bidder = buyers.genBuyerName();
    const double auctionMin = record.integer("auctionMin");
    const double auctionMax = record.integer("auctionMax");
    const double bid = below((auctionMax - auctionMin) * vorn::utils::Random::normal() + auctionMin,
                             auctionMin, auctionMax);
    const double shortest = static_cast<double>(record.integer("refreshTimeMin")) *
                            static_cast<double>(SECONDS_PER_MINUTE);
    const double longest = static_cast<double>(record.integer("refreshTimeMax")) *
                           static_cast<double>(SECONDS_PER_MINUTE);
    const double seconds =
        below((longest - shortest) * platform::random().uniform() + shortest, shortest, longest);

    // The table keeps its lifetimes within 32-bit seconds; a record made elsewhere is held to
    // them here too rather than wrapping.
    constexpr double LARGEST = std::numeric_limits<std::int32_t>::max();
    constexpr double SMALLEST = std::numeric_limits<std::int32_t>::min();
    inventory.setCollectionBidder(name, bidder);
    inventory.setCollectionBidValue(name,
                                    static_cast<std::int32_t>(std::clamp(bid, SMALLEST, LARGEST)));
    inventory.setCollectionSellTimestamp(
        name, utils::InventoryManager::Date(std::chrono::milliseconds(nowMillis)));
    inventory.setCollectionBidDuration(
        name, static_cast<std::int32_t>(std::clamp(seconds, 0.0, LARGEST)));
    return true;
}

std::string CollectionMarket::formatCountdown(std::int64_t millisLeft) {
    // Counted out of the milliseconds themselves: read as a time of day, the hours would wrap
    // at 24 and shift with the time zone.
    const std::int64_t left = std::max<std::int64_t>(millisLeft, 0);
    const long long hours = left / MILLIS_PER_HOUR;
    const long long minutes = left % MILLIS_PER_HOUR / MILLIS_PER_MINUTE;
    const long long seconds = left % MILLIS_PER_MINUTE / MILLIS_PER_SECOND;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    return text;
}

} // namespace menu
