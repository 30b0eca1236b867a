// The collections of items found in dives ("collections.fi"): their texts, reward, market
// ranges, screen placement and items. A collection is known by its "iconName", an item by its
// own "iconName" (the name of the loot that yields it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

// One collection: its text fields plus its items ("name", "iconName", "tapType") in file order.
class CollectionRecord : public DataRecord {
public:
    std::vector<TextMap> items;
    std::int32_t itemCount = 0;
};

class CollectionsData : public IdTable<CollectionRecord> {
public:
    explicit CollectionsData(const std::vector<std::uint8_t>& source);

    const CollectionRecord* getParamsByCollectionName(const std::string& name) const {
        return findByField("name", name);
    }
    const CollectionRecord* getParamsByCollectionIconName(const std::string& iconName) const {
        return findByField("iconName", iconName);
    }
    // The collection holding the item of that icon name (highest collection id, last item first).
    const CollectionRecord* getParamsByItemName(const std::string& iconName) const;
    // The item's shown name or its tap type ("Label", "Story", "Vinyl"); null when no item has
    // the icon name or the field.
    const std::string* getItemNameByIconName(const std::string& iconName) const;
    const std::string* getItemTapTypeByIconName(const std::string& iconName) const;

private:
    const TextMap* findItem(const std::string& iconName,
                            const CollectionRecord** owner = nullptr) const;
};

} // namespace game
