// The game's achievements with the player's progress in each, and the earned and points counters.
#pragma once

#include "menu/MenuScreen.h"
#include "menu/screens/ScrollArea.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {
class DataRecord;
}
namespace platform {
class Sprite;
}
namespace vorn::ui {
class InertialScroller;
class ScrollBar;
} // namespace vorn::ui

namespace menu {

class AchievementsScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "AchievementsScreen_design";
    // The achievements screen leaves under the profile screen's name.
    static inline const std::string PROFILE_SCREEN_BACK = "Profile screen back";
    static constexpr int LIST_PANEL_HEIGHT = 500;
    static constexpr int PANEL_DISTANCE = 125;
    static constexpr double PIE_RADIUS = 90;

    explicit AchievementsScreen(bool isNesting = true);
    ~AchievementsScreen() override;
    void dispose() override;

    // Whether an achievement at `progress` percent is listed: it is shown from the start, or it
    // has been begun.
    static bool isListed(const game::DataRecord& record, double progress);
    // The percentage as the panel reads it: rounded half up, with no cap below 100.
    static std::string percentText(double progress);
    // The pie colour of a panel class; 0 for a class that is not one of the five.
    static std::uint32_t pieColour(const std::string& panelAsset);

    const std::shared_ptr<platform::Sprite>& holder() const { return achievementHolder; }
    int contentHeight() const { return panelContentHeight; }
    vorn::ui::InertialScroller* scroller() const { return scrollController.get(); }

private:
    void buildList();
    void showProgress(platform::DisplayObjectContainer& panel, const game::DataRecord& record,
                      double progress);
    void onFrame();

    std::unique_ptr<vorn::ui::InertialScroller> scrollController;
    int panelContentHeight = 0;
    std::shared_ptr<platform::Sprite> achievementHolder;
    std::shared_ptr<vorn::ui::ScrollBar> scrollBar;
    ScrollArea touches;
    platform::ListenerScope frameScope;
};

} // namespace menu
