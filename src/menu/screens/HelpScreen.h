// Seven pages of help, one at a time, on a scrolling page with a row of page buttons; also shown
// over a paused dive.
#pragma once

#include "menu/MenuScreen.h"
#include "menu/screens/ScrollArea.h"

#include <array>
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
}
namespace vorn::ui {
class InertialScroller;
class ScrollBar;
} // namespace vorn::ui

namespace menu {

class HelpScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "HelpScreen_design";
    static inline const std::string HELP_SCREEN_BACK = "Help screen back";
    static inline const std::string HELP_BASICS = "Help basics";
    static inline const std::string HELP_UPGRADES = "Help upgrades";
    static inline const std::string HELP_LOOT = "Help loot";
    static inline const std::string HELP_DRILLING = "Help drilling";
    static inline const std::string HELP_FIGHTING = "Help fighting";
    static inline const std::string HELP_SUPPLIES = "Help supplies";
    static inline const std::string HELP_MISSIONS = "Help missions";
    static constexpr int HELP_PANEL_HEIGHT = 420;
    // The opaque page behind the text, which makes the whole page answer to touches.
    static constexpr int TOUCH_AREA_WIDTH = 604;
    static constexpr int TOUCH_AREA_HEIGHT = 456;
    static constexpr std::uint32_t TOUCH_AREA_COLOUR = 0x1C558F;

    // A page: its name, the button and tab that stand for it, and the clip that holds it.
    struct Page {
        const std::string* name;
        const char* button;
        const char* tab;
        const char* clip;
    };
    static const std::array<Page, 7> PAGES;

    explicit HelpScreen(bool isNesting = true);
    ~HelpScreen() override;
    void dispose() override;

    // Shows the page named by `helpMode`, new and from its top.
    void showHelp();
    const std::string& mode() const { return helpMode; }
    int contentHeight() const { return helpContentHeight; }
    vorn::ui::InertialScroller* scroller() const { return scrollController.get(); }
    std::shared_ptr<platform::DisplayObjectContainer> helpHolder() const;
    std::shared_ptr<platform::DisplayObjectContainer> content() const;

private:
    std::shared_ptr<platform::DisplayObjectContainer> contentHolder() const;
    void onPageButton(const std::string& page);
    void onFrame();

    std::string helpMode = HELP_BASICS;
    std::unique_ptr<vorn::ui::InertialScroller> scrollController;
    int helpContentHeight = 0;
    std::shared_ptr<vorn::ui::ScrollBar> scrollBar;
    ScrollArea touches;
    platform::ListenerScope frameScope;
};

} // namespace menu
