// The achievements table.
#include "game/data/AchievementsData.h"

namespace game {

AchievementsData::AchievementsData(const std::vector<std::uint8_t>& source) {
    readTextRecords(source, "achievements.fi", "achievement",
                    {"name", "linkName", "googleId", "description", "isHidden",
                     "appleGameCenterPoints", "icon", "panelAsset"});
    for (std::int32_t id = 1; id < static_cast<std::int32_t>(lookUp.size()); ++id) {
        if (!lookUp[id])
            continue;
        highestId = id;
        maxPoints += lookUp[id]->integer("appleGameCenterPoints");
    }
}

} // namespace game
