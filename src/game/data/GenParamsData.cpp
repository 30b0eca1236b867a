// World generation parameters.
#include "game/data/GenParamsData.h"

#include "game/data/DataFileReader.h"
#include "game/data/DataValue.h"

namespace game {

// One forward pass fills the tables. A "depth" element opens a record, and the tile and chance
// elements after it go into that record until the next "depth". Colours and the horiz and vert
// chances are taken wherever they stand and leave the open record as it is.
GenParamsData::GenParamsData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "genparams.fi");
    DepthRecord* current = nullptr;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "colour") {
            depthColours.push_back({DataValue::toInt(reader.attribute("value")),
                                    DataValue::toUInt(reader.attribute("rgb"))});
        } else if (name == "horiz") {
            horizChance = DataValue::toInt(reader.attribute("chance"));
        } else if (name == "vert") {
            vertChance = DataValue::toInt(reader.attribute("chance"));
        } else if (name == "depth") {
            // Cleared before the id is checked: if the id is refused, the tiles and chances that
            // follow are skipped instead of landing in the previous record.
            current = nullptr;
            const std::string* idText = reader.attribute("id");
            std::int32_t id;
            if (!reader.recordId(idText, id))
                continue;
            auto record = std::make_shared<DepthRecord>();
            if (idText)
                record->fields["id"] = *idText;
            for (const char* key : {"value", "music"})
                if (const std::string* value = reader.attribute(key))
                    record->fields[key] = *value;
            // Keeps the id a valid index. Id 7 in a list of one grows it to eight, with null at
            // positions 1 to 6.
            if (static_cast<std::int32_t>(depthParams.size()) <= id)
                depthParams.resize(id + 1);
            // The record lives on the heap, so this pointer stays good after the move below and
            // through later resizes. A repeated id replaces the earlier record but still raises
            // depthCount.
            current = record.get();
            depthParams[id] = std::move(record);
            ++depthCount;
        } else if (!current) {
            continue;
        } else if (name == "tile") {
            current->tiles.push_back({DataValue::toInt(reader.attribute("id")),
                                      DataValue::toInt(reader.attribute("chance"))});
        } else if (name == "oreChance" || name == "corridorChance" || name == "actorGenChance") {
            if (const std::string* value = reader.attribute("value"))
                current->fields[reader.name()] = *value;
        }
    }
}

// Null for an id below 1, past the end or at a gap.
const GenParamsData::DepthRecord* GenParamsData::getDepthParamsById(std::int32_t id) const {
    if (id < 1 || id >= static_cast<std::int32_t>(depthParams.size()))
        return nullptr;
    return depthParams[id].get();
}

} // namespace game
