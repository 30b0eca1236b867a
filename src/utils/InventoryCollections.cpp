// Collections and the market: finding items (with the completion pop-ups and rewards while a
// dive runs), star ratings and their achievements, and the saved offer records.
#include "utils/InventoryCollections.h"

#include "game/data/CollectionsData.h"
#include "platform/json/Json.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/DiveLink.h"
#include "utils/InventoryContext.h"
#include "utils/InventoryManager.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"

#include <algorithm>

namespace utils {

namespace {

// Tracks which collection items the player holds, how many stars each collection has earned and
// what is offered for it on the market. A new item passes through addItemToCollection(), which
// saves it, checks whether its collection is now full, raises the rating and then updates
// achievements and, during a dive, pop-ups and rewards. Ratings outlive the items:
// emptyCollection() removes items but leaves the stars, so the same collection can be filled again
// for another one. The market part is four separate maps keyed by collection name, each saved
// under its own key. load() has to run before the rest, since the queries read only memory.
const std::string REWARD_SUPER_AWESOME = "SuperAwesome";

// A number of a saved record (a bid value or lifetime) as a 32-bit count; none when the entry
// is null, of another kind or out of range.
std::optional<std::int32_t> recordCount(const nlohmann::json& value, const std::string& key) {
    // Null is how storeMarket() writes a cleared entry, so it is no error and leaves no trace
    // message.
    if (value.is_null()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> count;
    if (value.is_number()) {
        // Numbers take the detour through text so that both kinds pass the same toInt() check.
        count = SavedValue::toInt(SavedValue::numberText(value.get<double>()));
    } else if (value.is_string()) {
        count = SavedValue::toInt(value.get<std::string>());
    }
    if (!count) {
        platform::trace("Saved record value unreadable:", key);
    }
    return count;
}

} // namespace

// The list of started collections is not saved but rebuilt here from two sources: the items held,
// and ratings above 0. The second keeps a collection started after emptyCollection() has removed
// its items.
void InventoryCollections::load() {
    items = InventoryContext::uniqueTexts(
        context.saveState.getTextList(InventoryManager::KEY_COLLECTED_ITEMS));
    collectionsStarted.clear();
    if (context.tables.collections) {
        for (const std::string& item : items) {
            if (const game::CollectionRecord* record =
                    context.tables.collections->getParamsByItemName(item)) {
                markCollectionStarted(record->text("iconName"));
            }
        }
    }
    ratings.clear();
    if (std::optional<nlohmann::json> list =
            context.saveState.retrieveArray(InventoryManager::KEY_COLLECTION_RATINGS)) {
        for (const nlohmann::json& value : *list) {
            std::optional<std::int32_t> rating =
                recordCount(value, InventoryManager::KEY_COLLECTION_RATINGS);
            // A bad entry becomes 0 instead of being dropped, because the position in the list is
            // the collection's id minus 1. From [2, null, 3] come the ratings 2, 0, 3; dropping
            // the null would hand the 3 to collection 2.
            if (!rating || *rating < 0 || *rating > InventoryManager::MAX_COLLECTION_RATING) {
                // An unreadable value was already traced by recordCount(); only a number outside
                // the range still needs a message.
                if (rating) {
                    platform::trace("Saved value unusable, using its default:",
                                    InventoryManager::KEY_COLLECTION_RATINGS);
                }
                rating = 0;
            }
            ratings.push_back(*rating);
        }
    }
    if (context.tables.collections) {
        for (size_t i = 0; i < ratings.size(); ++i) {
            if (ratings[i] > 0) {
                const game::CollectionRecord* record =
                    context.tables.collections->getParamsById(static_cast<std::int32_t>(i + 1));
                if (record) {
                    markCollectionStarted(record->text("iconName"));
                }
            }
        }
    }
    newCollections = InventoryContext::uniqueTexts(
        context.saveState.getTextList(InventoryManager::KEY_NEW_COLLECTIONS));
    loadMarket();
}

void InventoryCollections::loadMarket() {
    // Cleared first, because a record that cannot be retrieved leaves its map untouched below and
    // old offers would survive a reload.
    bidders.clear();
    bidValues.clear();
    sellTimestamps.clear();
    bidDurations.clear();
    auto each = [&](const std::string& key, auto&& take) {
        if (std::optional<nlohmann::json> record = context.saveState.retrieveObject(key)) {
            for (const auto& [name, value] : record->items()) {
                take(name, value);
            }
        }
    };
    each(InventoryManager::KEY_COLLECTION_BIDDERS,
         [&](const std::string& name, const nlohmann::json& value) {
             if (value.is_string()) {
                 bidders[name] = value.get<std::string>();
             } else {
                 if (!value.is_null()) {
                     platform::trace("Saved record value unreadable:",
                                     InventoryManager::KEY_COLLECTION_BIDDERS);
                 }
                 // The name stays in the map without a value, so the next storeMarket() writes it
                 // out as null again.
                 bidders[name] = std::nullopt;
             }
         });
    each(InventoryManager::KEY_COLLECTION_BID_VALUES,
         [&](const std::string& name, const nlohmann::json& value) {
             bidValues[name] = recordCount(value, InventoryManager::KEY_COLLECTION_BID_VALUES);
         });
    each(InventoryManager::KEY_COLLECTION_SELL_TIMESTAMPS,
         [&](const std::string& name, const nlohmann::json& value) {
             sellTimestamps[name] = platform::dateFromJson(value);
         });
    each(InventoryManager::KEY_COLLECTION_BID_DURATIONS, [&](const std::string& name,
                                                             const nlohmann::json& value) {
        bidDurations[name] = recordCount(value, InventoryManager::KEY_COLLECTION_BID_DURATIONS);
    });
}

// Gives one star to each full collection that has none. It relies on items and ratings being
// loaded, and a second run changes nothing because those collections then have a rating of 1.
void InventoryCollections::ratingFix() {
    // Older saves completed collections without a star.
    if (!context.tables.collections) {
        return;
    }
    // The size is made signed before 1 is taken off, so an empty table gives -1 and the loop does
    // not start. Ids begin at 1, which leaves slot 0 out.
    for (std::int32_t id = static_cast<std::int32_t>(context.tables.collections->lookUp.size()) - 1;
         id >= 1; --id) {
        const game::CollectionRecord* record = context.tables.collections->getParamsById(id);
        if (!record) {
            continue;
        }
        std::string name = record->text("iconName");
        if (isCollectionCompleted(name) && getCollectionRating(name) < 1) {
            incrementCollectionRating(name);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Collections

const game::CollectionRecord*
InventoryCollections::collectionRecord(const std::string& collectionName) const {
    return context.tables.collections
               ? context.tables.collections->getParamsByCollectionIconName(collectionName)
               : nullptr;
}

void InventoryCollections::storeItems() {
    context.saveState.storeArray(InventoryManager::KEY_COLLECTED_ITEMS,
                                 InventoryContext::textList(items));
}

void InventoryCollections::storeRatings() {
    nlohmann::json list = nlohmann::json::array();
    for (std::int32_t rating : ratings) {
        list.push_back(rating);
    }
    context.saveState.storeArray(InventoryManager::KEY_COLLECTION_RATINGS, std::move(list));
}

void InventoryCollections::markCollectionStarted(const std::string& collectionName) {
    if (!InventoryContext::contains(collectionsStarted, collectionName)) {
        collectionsStarted.push_back(collectionName);
    }
}

// Unlike the started list this one is saved, and only when a name was really added. It stays until
// clearNewItemStatus() empties it.
void InventoryCollections::markCollectionNew(const std::string& collectionName) {
    if (!InventoryContext::contains(newCollections, collectionName)) {
        newCollections.push_back(collectionName);
        context.saveState.storeArray(InventoryManager::KEY_NEW_COLLECTIONS,
                                     InventoryContext::textList(newCollections));
    }
}

bool InventoryCollections::isItemInCollection(const std::string& itemName) const {
    return InventoryContext::contains(items, itemName);
}

// Returns true only when the item is newly added; an item already held, an item of no known
// collection or a missing table changes nothing. Refusing held items also means that a collection
// can become full only through the item that was missing, so one filling earns one star.
bool InventoryCollections::addItemToCollection(const std::string& itemName) {
    if (isItemInCollection(itemName)) {
        return false;
    }
    if (!context.tables.collections) {
        platform::trace("Collections was not avaiable!");
        return false;
    }
    const game::CollectionRecord* record =
        context.tables.collections->getParamsByItemName(itemName);
    if (!record) {
        platform::trace("Item", itemName, "was not part of a known collection");
        return false;
    }
    const std::string collection = record->text("iconName");
    // Has to be read before the rating rises below, otherwise the last collection would look
    // finished beforehand and the final pop-up would not come. With 12 collections and 11 finished
    // this is false, and after the twelfth the count of 12 passes the later test.
    bool allFinishedBefore = uniqueCollectionsFinished() >= collectionCount();

    items.push_back(itemName);
    storeItems();
    markCollectionStarted(collection);
    markCollectionNew(collection);

    bool diveRunning = context.dive && context.dive->isDiveRunning();
    if (isCollectionCompleted(collection)) {
        // Outside a dive there is no HUD to show the pop-up and no dive to hand out the reward,
        // but the star is still earned.
        if (diveRunning) {
            context.dive->pauseDive();
            context.dive->showCollectionPopUp(collection);
            context.dive->giveReward(record->text("reward"));
        }
        incrementCollectionRating(collection);
    }
    // Counted after the increment, since it goes by ratings: a collection filled for the first
    // time by this item is already included.
    std::int32_t finished = uniqueCollectionsFinished();
    if (finished >= 1) {
        context.completeAchievement(AchievementManager::LINK_BELONGS_IN_A_MUSEUM);
    }
    // Needs the step from unfinished to finished, so refilling a collection later does not bring
    // this pop-up and reward again.
    if (!allFinishedBefore && finished >= collectionCount() && diveRunning) {
        context.dive->pauseDive();
        context.dive->showAllCollectionsCompletePopUp();
        context.dive->giveReward(REWARD_SUPER_AWESOME);
    }
    // 100.0 makes this a floating-point division. If COLLECTION_COMPLETE_COUNT were 15, 3 finished
    // collections would give 20 percent.
    context.setAchievementPercent(AchievementManager::LINK_COLLECTOMANIAC,
                                  finished * 100.0 / AchievementManager::COLLECTION_COMPLETE_COUNT);
    return true;
}

// Adds the items one by one through addItemToCollection(), so ratings, achievements and saves
// follow as if each had been found, and pop-ups and rewards too while a dive runs. Items already
// held are skipped there.
void InventoryCollections::unlockAllCollections() {
    if (!context.tables.collections) {
        return;
    }
    for (size_t id = 1; id < context.tables.collections->lookUp.size(); ++id) {
        if (const game::CollectionRecord* record = context.tables.collections->lookUp[id].get()) {
            for (const game::TextMap& item : record->items) {
                auto it = item.find("iconName");
                if (it != item.end()) {
                    addItemToCollection(it->second);
                }
            }
        }
    }
}

bool InventoryCollections::isCollectionStarted(const std::string& collectionName) const {
    return InventoryContext::contains(collectionsStarted, collectionName);
}

bool InventoryCollections::isCollectionNew(const std::string& collectionName) const {
    return InventoryContext::contains(newCollections, collectionName);
}

void InventoryCollections::clearNewItemStatus() {
    newCollections.clear();
    context.saveState.storeArray(InventoryManager::KEY_NEW_COLLECTIONS, nlohmann::json::array());
}

// Returns -1 when there is no table, which keeps that case apart from a table with 0 collections.
std::int32_t InventoryCollections::collectionCount() const {
    if (!context.tables.collections) {
        platform::trace("Collections was not avaiable!");
        return -1;
    }
    return context.tables.collections->count;
}

// Counts the collections whose items are all held now, so the number falls when emptyCollection()
// takes items away.
std::int32_t InventoryCollections::completeCollectionCount() const {
    return countCollections(
        [this](const std::string& name) { return isCollectionCompleted(name); });
}

// Counts by stars instead of items, so a collection stays finished after it has been emptied.
std::int32_t InventoryCollections::uniqueCollectionsFinished() const {
    return countCollections(
        [this](const std::string& name) { return getCollectionRating(name) >= 1; });
}

// Runs the test on the icon name of each collection from the highest id down to 1. Ids without a
// record are passed over, and a missing table gives -1 as in collectionCount().
std::int32_t
InventoryCollections::countCollections(const std::function<bool(const std::string&)>& test) const {
    if (!context.tables.collections) {
        platform::trace("Collections was not avaiable!");
        return -1;
    }
    std::int32_t count = 0;
    for (std::int32_t id = context.tables.collections->count; id >= 1; --id) {
        const game::CollectionRecord* record = context.tables.collections->getParamsById(id);
        if (record && test(record->text("iconName"))) {
            ++count;
        }
    }
    return count;
}

bool InventoryCollections::isCollectionCompleted(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return false;
    }
    // One missing item, or one entry without an icon name, settles the answer as false. A
    // collection with an empty item list passes the loop and counts as completed.
    for (const game::TextMap& item : record->items) {
        auto it = item.find("iconName");
        if (it == item.end() || !isItemInCollection(it->second)) {
            return false;
        }
    }
    return true;
}

std::int32_t InventoryCollections::collectionItemTotal(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    return record ? record->itemCount : 0;
}

std::int32_t InventoryCollections::collectionItemsOwned(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return 0;
    }
    std::int32_t owned = 0;
    // Remembers names already counted, so an item listed twice counts once: for a, a, b with both
    // held the result is 2.
    std::vector<std::string> counted;
    for (const game::TextMap& item : record->items) {
        auto it = item.find("iconName");
        if (it != item.end() && isItemInCollection(it->second) &&
            !InventoryContext::contains(counted, it->second)) {
            counted.push_back(it->second);
            ++owned;
        }
    }
    return owned;
}

std::int32_t InventoryCollections::getCollectionRating(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return 0;
    }
    std::int32_t id = record->integer("id");
    // The list is only as long as the highest id rated so far or the saved list. With 3 ratings
    // stored, collection 5 reads as 0 stars.
    if (id < 1 || static_cast<size_t>(id) > ratings.size()) {
        return 0;
    }
    return ratings[id - 1];
}

// Adds one star, saves the list and updates the two achievements tied to the top rating. A name
// without a record, or an id below 1, is ignored because it has no place in the list.
void InventoryCollections::incrementCollectionRating(const std::string& collectionName) {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return;
    }
    std::int32_t id = record->integer("id");
    if (id < 1) {
        return;
    }
    // Grows the list with zeros up to this id: with 2 ratings stored, id 5 adds three zeros and
    // the last of them is then raised to 1.
    if (ratings.size() < static_cast<size_t>(id)) {
        ratings.resize(id, 0);
    }
    // At the top rating the value stays where it is, yet the code below still runs and reports the
    // achievements again.
    ratings[id - 1] = std::min(ratings[id - 1] + 1, InventoryManager::MAX_COLLECTION_RATING);
    storeRatings();
    if (ratings[id - 1] == InventoryManager::MAX_COLLECTION_RATING) {
        context.completeAchievement(AchievementManager::LINK_CERTIFIED_RESELLER);
        // Counted afresh from the whole list rather than kept as a running number, so repeated
        // calls at the top rating cannot inflate the percentage.
        std::int32_t topRated = 0;
        for (std::int32_t rating : ratings) {
            if (rating == InventoryManager::MAX_COLLECTION_RATING) {
                ++topRated;
            }
        }
        context.setAchievementPercent(AchievementManager::LINK_COLLECTION_COMPLETIONIST,
                                      topRated * 100.0 /
                                          AchievementManager::MAX_STAR_COLLECTIONS_COUNT);
    }
}

// Removes the items of one collection and saves the rest. Ratings, the started list and the new
// marks are left alone.
void InventoryCollections::emptyCollection(const std::string& collectionName) {
    // Walks from the end because a removed item is overwritten by the last one, which has then
    // already been checked. With x and b to remove from [a, x, b, c], c replaces b, giving [a, x,
    // c], and then replaces x, giving [a, c]. The order of the remaining items may change.
    for (size_t i = items.size(); i-- > 0;) {
        const game::CollectionRecord* record =
            context.tables.collections ? context.tables.collections->getParamsByItemName(items[i])
                                       : nullptr;
        if (record && record->text("iconName") == collectionName) {
            items[i] = items.back();
            items.pop_back();
        }
    }
    storeItems();
}

// ---------------------------------------------------------------------------------------------
// The market

void InventoryCollections::storeMarket(const std::string& key) {
    // Writes the whole map that belongs to the key, not just the changed collection. Entries
    // without a value go out as null, which loadMarket() reads back as cleared.
    nlohmann::json record = nlohmann::json::object();
    if (key == InventoryManager::KEY_COLLECTION_BIDDERS) {
        for (const auto& [name, value] : bidders) {
            record[name] = value ? nlohmann::json(*value) : nlohmann::json();
        }
    } else if (key == InventoryManager::KEY_COLLECTION_BID_VALUES) {
        for (const auto& [name, value] : bidValues) {
            record[name] = value ? nlohmann::json(*value) : nlohmann::json();
        }
    } else if (key == InventoryManager::KEY_COLLECTION_SELL_TIMESTAMPS) {
        for (const auto& [name, value] : sellTimestamps) {
            record[name] = value ? platform::dateToJson(*value) : nlohmann::json();
        }
    } else {
        // Takes any key other than the three above, so a new market record needs its own branch
        // before this one.
        for (const auto& [name, value] : bidDurations) {
            record[name] = value ? nlohmann::json(*value) : nlohmann::json();
        }
    }
    context.saveState.storeObject(key, std::move(record));
}

namespace {
// A cleared entry keeps its key with no value; one that never existed is not added.
template <class Map> void clearEntry(Map& map, const std::string& name) {
    auto it = map.find(name);
    if (it != map.end() && it->second) {
        it->second.reset();
    }
}
} // namespace

std::optional<std::string>
InventoryCollections::getCollectionBidder(const std::string& collectionName) const {
    auto it = bidders.find(collectionName);
    // A name never seen and a cleared entry give the same empty result; callers cannot tell them
    // apart.
    return it != bidders.end() ? it->second : std::nullopt;
}

void InventoryCollections::setCollectionBidder(const std::string& collectionName,
                                               const std::string& bidderName) {
    // Replaces an earlier bidder and saves this map alone. Value, sell time and duration are set
    // by their own calls, so a full offer takes four.
    bidders[collectionName] = bidderName;
    storeMarket(InventoryManager::KEY_COLLECTION_BIDDERS);
}

void InventoryCollections::clearBidder(const std::string& collectionName) {
    clearEntry(bidders, collectionName);
    // Saved even when there was nothing to clear.
    storeMarket(InventoryManager::KEY_COLLECTION_BIDDERS);
}

std::int32_t InventoryCollections::getCollectionBidValue(const std::string& collectionName) const {
    auto it = bidValues.find(collectionName);
    // A bid of 0 is treated like no bid: absent, cleared and 0 all return -1. After
    // setCollectionBidValue(name, 0) this therefore gives -1, although the 0 is what is saved.
    if (it == bidValues.end() || !it->second || *it->second == 0) {
        return -1;
    }
    return *it->second;
}

void InventoryCollections::setCollectionBidValue(const std::string& collectionName,
                                                 std::int32_t bidValue) {
    bidValues[collectionName] = bidValue;
    storeMarket(InventoryManager::KEY_COLLECTION_BID_VALUES);
}

void InventoryCollections::clearBidValue(const std::string& collectionName) {
    clearEntry(bidValues, collectionName);
    storeMarket(InventoryManager::KEY_COLLECTION_BID_VALUES);
}

std::optional<InventoryCollections::Date>
InventoryCollections::getCollectionSellTimestamp(const std::string& collectionName) const {
    auto it = sellTimestamps.find(collectionName);
    // Empty stands for no sell time, whether it was never set, was cleared or was saved as null.
    return it != sellTimestamps.end() ? it->second : std::nullopt;
}

void InventoryCollections::setCollectionSellTimestamp(const std::string& collectionName,
                                                      Date timestamp) {
    sellTimestamps[collectionName] = timestamp;
    storeMarket(InventoryManager::KEY_COLLECTION_SELL_TIMESTAMPS);
}

void InventoryCollections::clearSellTimestamp(const std::string& collectionName) {
    clearEntry(sellTimestamps, collectionName);
    storeMarket(InventoryManager::KEY_COLLECTION_SELL_TIMESTAMPS);
}

std::int32_t
InventoryCollections::getCollectionBidDuration(const std::string& collectionName) const {
    auto it = bidDurations.find(collectionName);
    // No duration reads as 0, not as the -1 used for a missing bid value, so a stored 0 and a
    // missing entry look the same.
    return it != bidDurations.end() && it->second ? *it->second : 0;
}

void InventoryCollections::setCollectionBidDuration(const std::string& collectionName,
                                                    std::int32_t bidDuration) {
    bidDurations[collectionName] = bidDuration;
    storeMarket(InventoryManager::KEY_COLLECTION_BID_DURATIONS);
}

void InventoryCollections::clearBidDuration(const std::string& collectionName) {
    // Touches the duration only; bidder, value and sell time stay until their own clear calls.
    clearEntry(bidDurations, collectionName);
    storeMarket(InventoryManager::KEY_COLLECTION_BID_DURATIONS);
}

} // namespace utils
