// One actor table.
#include "game/data/ActorData.h"

#include "game/data/DataFileReader.h"

namespace game {

namespace {

// Reads the table in one forward pass, filling the record that the latest record element opened. A
// record enters lookUp when its name element arrives and is shared from then on, so fields read
// before and after the name reach the same object. One that has no name text is dropped, and a
// later record with the same name replaces the earlier one.
bool isRecordElement(std::string_view name) {
    return name == "actor" || name == "creature" || name == "lootItem";
}

bool isTextField(std::string_view name) {
    return name == "asset" || name == "behaviour" || name == "type" || name == "toughness" ||
           name == "min" || name == "max" || name == "genChance";
}

} // namespace

ActorData::ActorData(const std::vector<std::uint8_t>& source, const std::string& fileLabel) {
    DataFileReader reader(source, fileLabel);
    std::shared_ptr<DataRecord> current;
    bool inProperties = false;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (isRecordElement(name)) {
            // Kept by name: the id, whatever it says or when it is missing, is only a field.
            inProperties = false;
            current = std::make_shared<DataRecord>();
            if (const std::string* idText = reader.attribute("id"))
                current->fields["id"] = *idText;
        } else if (!current) {
            continue;
        } else if (name == "name") {
            if (auto text = reader.readText()) {
                lookUp[*text] = current;
                // The text is moved only after it has served as the key above.
                current->fields["name"] = std::move(*text);
            }
        } else if (isTextField(name)) {
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "depth") {
            if (const std::string* restricted = reader.attribute("restricted"))
                current->fields["depthRestricted"] = *restricted;
        } else if (name == "properties") {
            current->properties = std::make_shared<TextMap>();
            // Stays set until the next record element, so unrecognised elements up to there become
            // properties.
            inProperties = true;
        } else if (inProperties) {
            if (auto text = reader.readText())
                (*current->properties)[reader.name()] = std::move(*text);
        }
    }
}

// The table keeps ownership of the record; the pointer is null for an unknown name.
const DataRecord* ActorData::getParamsByName(const std::string& name) const {
    auto it = lookUp.find(name);
    return it == lookUp.end() ? nullptr : it->second.get();
}

// Walks the records in name order, so of two with the same id the first name wins. The comparison
// is on text: "7" does not find "07".
const DataRecord* ActorData::getParamsById(const std::string& id) const {
    for (const auto& [name, record] : lookUp) {
        const std::string* text = record->find("id");
        if (text && *text == id)
            return record.get();
    }
    return nullptr;
}

} // namespace game
