// The tile types of the seabed.
#include "game/data/TileData.h"

#include "game/data/DataFileReader.h"

namespace game {

TileData::TileData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "tiletypes.fi");
    DataRecord* current = nullptr;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string& name = reader.name();
        if (name == "tile") {
            current = nullptr;
            const std::string* id = reader.attribute("id");
            std::int32_t value;
            if (!reader.recordId(id, 0, value))
                continue;
            auto record = std::make_shared<DataRecord>();
            record->fields["id"] = *id;
            if (const std::string* toughness = reader.attribute("toughness"))
                record->fields["toughness"] = *toughness;
            current = record.get();
            lookUp[*id] = std::move(record);
        } else if (!current) {
            continue;
        } else if (name == "std" || name == "top" || name == "mid" || name == "btm" ||
                   name == "stdOre" || name == "topOre" || name == "midOre" || name == "btmOre") {
            if (const std::string* asset = reader.attribute("assetName"))
                current->fields[name] = *asset;
        } else if (name == "mined") {
            if (const std::string* id = reader.attribute("id"))
                current->fields["minedId"] = *id;
            if (const std::string* colour = reader.attribute("colour"))
                current->fields["minedColour"] = *colour;
        }
    }
}

const DataRecord* TileData::getParamsById(const std::string& id) const {
    auto it = lookUp.find(id);
    return it == lookUp.end() ? nullptr : it->second.get();
}

} // namespace game
