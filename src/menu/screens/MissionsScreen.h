// The player's rank with its XP bar, and the three current missions with their overall progress.
#pragma once

#include "menu/MenuScreen.h"

#include <string>

namespace menu {

class MissionsScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "MissionsScreen_design";
    static inline const std::string MISSIONS_SCREEN_BACK = "Missions screen back";
    static constexpr int TOP_RANK = 10;

    explicit MissionsScreen(bool isNesting = true);
};

} // namespace menu
