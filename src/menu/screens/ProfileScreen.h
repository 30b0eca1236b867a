// The player's profile on a scrolling sheet of paper: coins, the suit and ship pictures, the
// service name, the rank and every lifetime statistic with a dotted leader.
#pragma once

#include "menu/MenuScreen.h"
#include "menu/screens/ScrollArea.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
class TextField;
} // namespace platform
namespace vorn::ui {
class InertialScroller;
class ScrollBar;
} // namespace vorn::ui

namespace menu {

class ProfileScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "ProfileScreen_design";
    static inline const std::string PROFILE_SCREEN_BACK = "Profile screen back";
    static inline const std::string NOT_LOGGED_IN = "<<Not logged in to Game Services>>";
    static inline const std::string SUIT_ASSET_PREFIX = "PolaroidSuit_";
    static inline const std::string SUIT_ASSET_POSTFIX = "_Large";
    static inline const std::string SHIP_ASSET_PREFIX = "PolaroidShip_";
    static inline const std::string STAT_ROW = "ProfileScreen_StatRow";
    static inline const std::string PAPER_TOP = "ProfilePaper_Top";
    static inline const std::string PAPER_MID = "ProfilePaper_Mid";
    static inline const std::string PAPER_BTM = "ProfilePaper_Btm";
    static constexpr int LIST_PANEL_HEIGHT = 500;
    static constexpr int SCROLL_OFFSET = 98;
    static constexpr int STAT_ROW_LEFT_MARGIN = 91;
    static constexpr int STAT_ROW_FIRST_ROW_Y = 346;
    static constexpr int STAT_ROW_LINE_SPACING = 40;
    static constexpr int INITIAL_DOTS = 5;
    static constexpr int DOT_MARGIN = 5;

    explicit ProfileScreen(bool isNesting = true);
    ~ProfileScreen() override;
    void dispose() override;

    // A statistic row filled with `name` and `value`, its leader fitted between them.
    static std::shared_ptr<platform::DisplayObjectContainer> makeRow(const std::string& name,
                                                                     const std::string& value);

    // The sheet that scrolls; none when the design lacks it.
    std::shared_ptr<platform::DisplayObjectContainer> sheet() const;
    int contentHeight() const { return panelContentHeight; }
    // The height of the window the sheet scrolls in: the design's, or more on a tall screen.
    double listHeight() const { return listHeight_; }
    vorn::ui::InertialScroller* scroller() const { return scrollController.get(); }

private:
    void placePicture(const std::string& holderName, const std::string& assetName);
    // Returns the last row placed, or none.
    std::shared_ptr<platform::DisplayObject> buildRows(platform::DisplayObjectContainer& sheet);
    void buildPaper(platform::DisplayObjectContainer& sheet,
                    const std::shared_ptr<platform::DisplayObject>& lastRow);
    void onFrame();

    std::unique_ptr<vorn::ui::InertialScroller> scrollController;
    int panelContentHeight = 0;
    double listHeight_ = LIST_PANEL_HEIGHT;
    std::shared_ptr<vorn::ui::ScrollBar> scrollBar;
    ScrollArea touches;
    platform::ListenerScope frameScope;
};

} // namespace menu
