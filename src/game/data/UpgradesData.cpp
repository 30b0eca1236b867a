// The upgrades table.
#include "game/data/UpgradesData.h"

#include "game/data/DataFileReader.h"

namespace game {

// Fills one record per accepted upgrade element, sending its fixed fields to the record and the
// free-form elements after "properties" to a separate map. The current record and the properties
// flag carry over between elements, so the order in the data file decides where a value goes. The
// look-up by type and level then scans the finished records.
UpgradesData::UpgradesData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "upgrades.fi");
    DataRecord* current = nullptr;
    bool inProperties = false;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "upgrade") {
            inProperties = false;
            current = beginRecord(reader);
            if (!current)
                continue;
        } else if (!current) {
            // The fixed names are tested before the properties flag, so a property called "level"
            // or "cost" would be stored as a field of the upgrade, even after "properties".
            continue;
        } else if (name == "type" || name == "level" || name == "name" || name == "description" ||
                   name == "cost" || name == "iconName") {
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "properties") {
            // A second "properties" element in the same upgrade starts an empty map and drops what
            // the first one gathered.
            current->properties = std::make_shared<TextMap>();
            inProperties = true;
        } else if (inProperties) {
            if (auto text = reader.readText())
                (*current->properties)[reader.name()] = std::move(*text);
        }
    }
}

const DataRecord* UpgradesData::getParamsByTypeAndLevel(const std::string& type,
                                                        std::int32_t level) const {
    // Counts down so that the higher id is met first, and stops before position 0. lookUp must
    // hold at least one position, since size() - 1 is unsigned and would wrap at 0.
    for (size_t id = lookUp.size() - 1; id >= 1; --id) {
        const DataRecord* record = lookUp[id].get();
        // The has check keeps a record with no "type" field from matching, whatever text gives for
        // it.
        if (record && record->text("type") == type && record->has("type") &&
            record->integer("level") == level)
            return record;
    }
    return nullptr;
}

} // namespace game
