// The collections table. Items are read as a fixed run of nodes, so the file holds no
// character data between elements.
#include "game/data/CollectionsData.h"

#include "game/data/DataValue.h"
#include "platform/trace/Trace.h"

#include <cstdint>
#include <limits>

namespace game {

namespace {

// Reads collections and their items in one pass, then corrects the offer lifetimes once all
// records are complete. Plain fields are matched by element name in whatever order they come, but
// an item is read as three consecutive nodes whose position decides the field. The lookups by item
// all go through findItem, which searches the finished table and hands out pointers into it.
bool isTextField(std::string_view name) {
    return name == "name" || name == "iconName" || name == "lockedDescription" ||
           name == "description" || name == "completedDescription" || name == "reward" ||
           name == "auctionMin" || name == "auctionMax" || name == "refreshTimeMin" ||
           name == "refreshTimeMax";
}

// The market's offer lifetimes are kept in whole seconds of 32 bits, so no lifetime may pass
// this many minutes.
constexpr std::int64_t LONGEST_LIFETIME_MINUTES = std::numeric_limits<std::int32_t>::max() / 60;

// Keeps a collection's offer lifetimes (minutes) inside what the market can hold: none below 0,
// none whose seconds pass 32 bits, and a shortest one no longer than the longest.
void clampLifetimes(DataRecord& record) {
    const std::string icon = record.text("iconName");
    const auto clampField = [&](const char* field, std::int64_t low, std::int64_t high,
                                const char* whyHigh) {
        // An absent field stays absent; no default is written for it.
        const std::string* text = record.find(field);
        if (!text) {
            return;
        }
        const std::int64_t value = DataValue::toInt(*text);
        if (value >= low && value <= high) {
            return;
        }
        const std::int64_t kept = value < low ? low : high;
        platform::trace("Collections data:", icon, field, *text,
                        value < low ? "is below 0" : whyHigh, "- read as", kept);
        record.fields[field] = std::to_string(kept);
    };
    for (const char* field : {"refreshTimeMin", "refreshTimeMax"}) {
        // The upper limit is 2147483647 / 60 = 35791394 minutes, which is 2147483640 seconds; one
        // minute more would no longer fit in 32 bits.
        clampField(field, 0, LONGEST_LIFETIME_MINUTES, "has more seconds than 32 bits hold");
    }
    if (record.has("refreshTimeMax")) {
        // Runs after both fields have been bounded, so the maximum is at least 0 and the range is
        // never empty. A minimum of 90 with a maximum of 60 becomes 60. Without a maximum, the
        // minimum keeps only the general limit.
        clampField("refreshTimeMin", 0, record.integer("refreshTimeMax"),
                   "is above refreshTimeMax");
    }
}

void copyAttribute(DataFileReader& reader, const char* key, DataRecord& record,
                   const std::string& field) {
    if (const std::string* value = reader.attribute(key))
        record.fields[field] = *value;
}

} // namespace

CollectionsData::CollectionsData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "collections.fi");
    CollectionRecord* current = nullptr;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "collection") {
            // When no record comes back, current is null and the elements up to the next
            // collection are skipped, rather than landing in the collection before.
            current = beginRecord(reader);
            if (!current)
                continue;
        } else if (!current) {
            continue;
        } else if (isTextField(name)) {
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "labelPos" || name == "newItemPos") {
            // The coordinates are stored under the element's name plus the axis, such as
            // "labelPosX" and "labelPosY".
            copyAttribute(reader, "x", *current, reader.name() + "X");
            copyAttribute(reader, "y", *current, reader.name() + "Y");
        } else if (name == "openAsset" || name == "closedAsset") {
            copyAttribute(reader, "x", *current, reader.name() + "X");
            copyAttribute(reader, "y", *current, reader.name() + "Y");
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "item") {
            // The id serves only the trace lines below; it is not stored with the item.
            std::string itemId = reader.attribute("id") ? *reader.attribute("id") : std::string();
            TextMap item;
            static const std::pair<const char*, const char*> steps[] = {
                {"name", "Collections XML error - expecting name in"},
                {"iconName", "Collections XML error - expecting icon name in"},
                {"tapType", "Collections XML error - expecting tap type in"}};
            bool ended = false;
            // Each step consumes exactly one node. An unexpected node is traced but its text is
            // still stored under the expected field, so an item that lists iconName first would
            // have that text as its "name".
            for (const auto& [field, error] : steps) {
                if (!reader.next()) {
                    ended = true;
                    break;
                }
                if (!reader.isElement() || reader.name() != field)
                    platform::trace(error, itemId);
                auto text = reader.takeNode();
                if (text)
                    item[field] = std::move(*text);
            }
            // An item cut short by the end of the file is dropped rather than half-kept.
            if (ended)
                break;
            // The item is added only after all three steps, and the count rises with it so that
            // itemCount matches the size of items.
            current->items.push_back(std::move(item));
            ++current->itemCount;
        }
    }
    // Done after the whole file because the minimum may be read before the maximum it is compared
    // with. Ids without a record leave null entries, hence the check.
    for (const auto& record : lookUp) {
        if (record) {
            clampLifetimes(*record);
        }
    }
}

const TextMap* CollectionsData::findItem(const std::string& iconName,
                                         const CollectionRecord** owner) const {
    // Runs from the highest id down and each item list from its end, so the entry read last in a
    // collection wins over an earlier one with the same icon name. Position 0 is not searched.
    for (size_t id = lookUp.size() - 1; id >= 1; --id) {
        const CollectionRecord* record = lookUp[id].get();
        if (!record)
            continue;
        for (auto it = record->items.rbegin(); it != record->items.rend(); ++it) {
            auto icon = it->find("iconName");
            if (icon != it->end() && icon->second == iconName) {
                // The owner is written only on a match, so a caller has to set its pointer
                // beforehand.
                if (owner)
                    *owner = record;
                return &*it;
            }
        }
    }
    return nullptr;
}

const CollectionRecord* CollectionsData::getParamsByItemName(const std::string& iconName) const {
    const CollectionRecord* owner = nullptr;
    return findItem(iconName, &owner) ? owner : nullptr;
}

const std::string* CollectionsData::getItemNameByIconName(const std::string& iconName) const {
    const TextMap* item = findItem(iconName);
    if (!item)
        return nullptr;
    auto it = item->find("name");
    // The item can exist without this field: a node that gave no text left no entry in the map.
    return it == item->end() ? nullptr : &it->second;
}

const std::string* CollectionsData::getItemTapTypeByIconName(const std::string& iconName) const {
    const TextMap* item = findItem(iconName);
    if (!item)
        return nullptr;
    auto it = item->find("tapType");
    return it == item->end() ? nullptr : &it->second;
}

} // namespace game
