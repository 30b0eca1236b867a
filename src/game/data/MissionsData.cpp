// The missions table. A goal's fields follow its "goal" element and belong to it until the
// next goal or mission.
#include "game/data/MissionsData.h"

#include "game/data/DataValue.h"

namespace game {

MissionsData::MissionsData(const std::vector<std::uint8_t>& source) {
    DataFileReader reader(source, "missions.fi");
    MissionRecord* current = nullptr;
    TextMap* goal = nullptr;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "mission") {
            goal = nullptr;
            current = beginRecord(reader);
            if (!current)
                continue;
        } else if (!current) {
            continue;
        } else if (name == "name" || name == "description" || name == "icon" ||
                   name == "xpReward" || name == "difficulty") {
            if (auto text = reader.readText())
                current->fields[reader.name()] = std::move(*text);
        } else if (name == "goal") {
            // Goals are kept in a map: any integer id has a place (0 for none or no number).
            const std::string* idText = reader.attribute("id");
            goal = &current->goals[DataValue::toInt(idText)];
            goal->clear();
            if (idText)
                (*goal)["id"] = *idText;
            ++current->goalCount;
        } else if (goal && (name == "statName" || name == "statParam" || name == "targetValue" ||
                            name == "type")) {
            if (auto text = reader.readText())
                (*goal)[reader.name()] = std::move(*text);
        }
    }
}

} // namespace game
