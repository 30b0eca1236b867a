// The achievements table.
#include "game/data/AchievementsData.h"

#include "game/data/DataValue.h"

namespace game {

AchievementsData::AchievementsData(const std::vector<std::uint8_t>& source) {
    // Every points element adds to the total, also one of a record a later id replaced.
    readTextRecords(source, "achievements.fi", "achievement",
                    {"name", "linkName", "googleId", "description", "isHidden",
                     "appleGameCenterPoints", "icon", "panelAsset"},
                    [this](const std::string& field, const std::string& text) {
                        if (field == "appleGameCenterPoints")
                            maxPoints += DataValue::toInt(text);
                    });
    // Records are only ever replaced, so the last position holding one is the largest id.
    for (std::int32_t id = static_cast<std::int32_t>(lookUp.size()) - 1; id >= 1; --id) {
        if (lookUp[id]) {
            highestId = id;
            break;
        }
    }
}

} // namespace game
