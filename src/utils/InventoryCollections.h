// The inventory's collections and market: the items found, the collections started and with
// unseen items, the star ratings, and the four offer records of the market.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace game {
class CollectionRecord;
}

namespace utils {

class InventoryContext;

class InventoryCollections {
public:
    using Date = std::chrono::system_clock::time_point;

    explicit InventoryCollections(InventoryContext& shared) : context(shared) {}

    // The items (each marking its collection started), the ratings, the collections with
    // unseen items and the offer records.
    void load();
    // Older saves completed collections without a star: each such one gets its first.
    void ratingFix();

    bool addItemToCollection(const std::string& itemName);
    bool isItemInCollection(const std::string& itemName) const;
    void unlockAllCollections();
    bool isCollectionStarted(const std::string& collectionName) const;
    bool isCollectionNew(const std::string& collectionName) const;
    bool isAnyNewCollections() const { return !newCollections.empty(); }
    void clearNewItemStatus();
    std::int32_t collectionCount() const;
    std::int32_t completeCollectionCount() const;
    std::int32_t uniqueCollectionsFinished() const;
    bool isCollectionCompleted(const std::string& collectionName) const;
    std::int32_t collectionItemTotal(const std::string& collectionName) const;
    std::int32_t collectionItemsOwned(const std::string& collectionName) const;
    std::int32_t getCollectionRating(const std::string& collectionName) const;
    void incrementCollectionRating(const std::string& collectionName);
    void emptyCollection(const std::string& collectionName);
    const std::vector<std::string>& collectedItems() const { return items; }
    const std::vector<std::int32_t>& collectionRatings() const { return ratings; }

    std::optional<std::string> getCollectionBidder(const std::string& collectionName) const;
    void setCollectionBidder(const std::string& collectionName, const std::string& bidderName);
    void clearBidder(const std::string& collectionName);
    std::int32_t getCollectionBidValue(const std::string& collectionName) const;
    void setCollectionBidValue(const std::string& collectionName, std::int32_t bidValue);
    void clearBidValue(const std::string& collectionName);
    std::optional<Date> getCollectionSellTimestamp(const std::string& collectionName) const;
    void setCollectionSellTimestamp(const std::string& collectionName, Date timestamp);
    void clearSellTimestamp(const std::string& collectionName);
    std::int32_t getCollectionBidDuration(const std::string& collectionName) const;
    void setCollectionBidDuration(const std::string& collectionName, std::int32_t bidDuration);
    void clearBidDuration(const std::string& collectionName);

private:
    const game::CollectionRecord* collectionRecord(const std::string& collectionName) const;
    // How many of the table's collections pass `test` by their name; -1 without the table.
    std::int32_t countCollections(const std::function<bool(const std::string&)>& test) const;
    void markCollectionStarted(const std::string& collectionName);
    void markCollectionNew(const std::string& collectionName);
    void storeItems();
    void storeRatings();
    void loadMarket();
    void storeMarket(const std::string& key);

    InventoryContext& context;
    std::vector<std::string> items;
    std::vector<std::string> collectionsStarted;
    std::vector<std::string> newCollections;
    std::vector<std::int32_t> ratings;
    std::map<std::string, std::optional<std::string>> bidders;
    std::map<std::string, std::optional<std::int32_t>> bidValues;
    std::map<std::string, std::optional<Date>> sellTimestamps;
    std::map<std::string, std::optional<std::int32_t>> bidDurations;
};

} // namespace utils
