// The radio messages table.
#include "game/data/RadioMessagesData.h"

#include "game/data/DataValue.h"

namespace game {

RadioMessagesData::RadioMessagesData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "radiomessages.fi");
    RadioMessageRecord* current = nullptr;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "message") {
            current = beginRecord(reader);
            if (!current)
                continue;
        } else if (!current) {
            continue;
        } else if (name == "name" || name == "reward" || name == "characterAssetNormal" ||
                   name == "characterAssetExpert") {
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "line") {
            // Lines are kept in a map: any integer id has a place (0 for none or no number).
            std::int32_t id = DataValue::toInt(reader.attribute("id"));
            ++current->lineCount;
            if (auto text = reader.readText())
                current->lines[id] = std::move(*text);
        }
    }
}

} // namespace game
