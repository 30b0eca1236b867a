// The tile types of the seabed.
#include "game/data/TileData.h"

#include "game/data/DataFileReader.h"

namespace game {

TileData::TileData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "tiletypes.fi");
    // Held here too, since a record without an id is kept nowhere but still takes its fields.
    std::shared_ptr<DataRecord> current;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "tile") {
            // Kept by the id text whatever it says: a map has room for any key.
            const std::string* id = reader.attribute("id");
            current = std::make_shared<DataRecord>();
            if (const std::string* toughness = reader.attribute("toughness"))
                current->fields["toughness"] = *toughness;
            if (id) {
                current->fields["id"] = *id;
                lookUp[*id] = current;
            }
        } else if (!current) {
            continue;
        } else if (name == "std" || name == "top" || name == "mid" || name == "btm" ||
                   name == "stdOre" || name == "topOre" || name == "midOre" || name == "btmOre") {
            if (const std::string* asset = reader.attribute("assetName"))
                current->fields[reader.name()] = *asset;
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
