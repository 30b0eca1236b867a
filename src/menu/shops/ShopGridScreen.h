// The shops' common body: a scrolling grid of item pictures, the details panel of the selected
// item with its price and buttons, the coin total, buying, equipping and the buy reminder.
#pragma once

#include "menu/MenuScreen.h"
#include "platform/geom/Point.h"
#include "vorn/ui/InertialScroller.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
class DataRecord;
}
namespace platform {
class MovieClip;
class SimpleButton;
class TextField;
} // namespace platform
namespace utils {
class FilterDisplayObject;
}
namespace vorn::ui {
class ScrollBar;
}

namespace menu {

class ShopGridScreen : public MenuScreen {
public:
    static inline const std::string POSTFIX_ON = "_On";
    static inline const std::string POSTFIX_LOCKED = "_Locked";
    static inline const std::string POSTFIX_LOCKED_ON = "_Locked_On";
    static inline const std::string POSTFIX_LARGE = "_Large";
    static constexpr int LIST_CELL_WIDTH = 127;
    static constexpr int LIST_CELL_HEIGHT = 150;
    static constexpr int LIST_CELL_BLANK_Y = -4;
    static constexpr int LIST_PANEL_HEIGHT = 500;
    static constexpr int EQUIPPED_TICK_X = 93;
    static constexpr int EQUIPPED_TICK_Y = -4;
    static constexpr int UNLOCKED_ICON_X = 127;
    static constexpr int UNLOCKED_ICON_Y = -6;
    static constexpr double SELECTED_X = -2;
    static constexpr double SELECTED_Y = -5;
    static constexpr double SCROLL_BAR_START_CONTENT = 100;

    // The details panel's labels and the names it sends.
    static inline const std::string LABEL_OFF = "off";
    static inline const std::string LABEL_BUY = "buy";
    static inline const std::string SWITCH_DETAILS = "Switch details";
    static inline const std::string DETAILS_ANIM_DONE = "Details anim done";
    static inline const std::string PRICE_IN_STOCK = "InStock";
    static inline const std::string PRICE_OWNED = "Owned";
    static inline const std::string PRICE_LOCKED = "Locked";
    static inline const std::string STATE_BUY = "buy";
    static inline const std::string STATE_LOCKED = "locked";
    static inline const std::string STATE_OWNED = "owned";
    static inline const std::string STATE_EQUIPPED = "equipped";
    static inline const std::string NOT_ENOUGH_COINS = "Not enough coins";

    static inline const std::string SOUND_SWOOSH = "shop swoosh";
    static inline const std::string SOUND_PURCHASE = "item purchase";
    static inline const std::string SOUND_EQUIP = "item equip";

    // The library symbol of the list's scroll bar.
    static inline const std::string SCROLL_BAR_SYMBOL = "ShopItemScroller";

    // What one shop sets apart from the others.
    struct Setup {
        std::string design;
        std::string detailsName; // the details panel's child of ButtonHolder
        std::string prefix;      // grid pictures: prefix + icon name
        int columns = 4;
        std::string idKey; // the shared menu data's key for this shop's items
        std::string buyNowEvent;
        std::string reminderEvent;
        std::string backEvent;
        // Owned and locked items, padlocks, "new" marks, the tick, Equip and Locked.
        bool hasOwnership = true;
        // The list moves with the scroller; otherwise it only reports to it.
        bool scrolls = true;
        // Rows of ButtonHolder spread by the vertical scale besides the details panel.
        std::vector<std::string> spreadAlso;
    };

    // Buys the item the hub remembered, without waiting for the panel; nothing when refused.
    virtual void triggerPurchase(const std::string& id);
    void dispose() override;

    // --- state, for the screen's checks and tests --------------------------------------------
    const std::string& selectedItem() const { return selected; }
    bool isAnimLock() const { return animLock; }
    const std::vector<std::shared_ptr<platform::SimpleButton>>& itemButtons() const {
        return buttons;
    }
    std::shared_ptr<platform::SimpleButton> buttonOf(const std::string& icon) const;
    const std::shared_ptr<platform::MovieClip>& detailsPanel() const { return details; }
    const std::shared_ptr<platform::DisplayObjectContainer>& listArea() const { return area; }
    vorn::ui::InertialScroller* scrollController() const { return scroller.get(); }
    const std::shared_ptr<vorn::ui::ScrollBar>& scrollBar() const { return bar; }
    const std::shared_ptr<platform::DisplayObject>& equippedIndicator() const { return tick; }
    double panelContentHeight() const { return contentHeight; }
    // Hears every sound the shop starts ("shop swoosh" for the group).
    void setSoundWatch(std::function<void(const std::string&)> watch) {
        soundWatch = std::move(watch);
    }

protected:
    ShopGridScreen(Setup setup, bool isNesting);

    // Builds everything after the common construction; each shop calls it at the end of its
    // own constructor, once its hooks can answer.
    void construct();

    // --- the shop's answers ------------------------------------------------------------------
    // The items listed, in grid order (every entry of the table, or a filtered part).
    virtual std::vector<const game::DataRecord*> listedItems() const = 0;
    virtual const game::DataRecord* recordOf(const std::string& icon) const = 0;
    virtual bool isOwned(const std::string&) const { return true; }
    virtual bool isLocked(const std::string&) const { return false; }
    virtual bool isNew(const std::string&) const { return false; }
    virtual std::optional<std::string> equippedItem() const { return std::nullopt; }
    virtual bool canAfford(const std::string& icon) const = 0;
    virtual std::int32_t costOf(const std::string& icon) const = 0;
    virtual bool buyItem(const std::string& icon) = 0;
    virtual bool equipItem(const std::string&) { return false; }
    // The trace line of a refused equip.
    virtual std::string equipFailure() const { return ""; }
    // The large picture of the details panel.
    virtual std::string largePicture(const std::string& icon) const = 0;
    // The item selected on opening: the equipped one, or the first listed.
    virtual std::string firstSelection() const;

    // --- the shop's own steps ----------------------------------------------------------------
    // Keeps the record's own values for the next switch (the base keeps description, icon and
    // cost before this is called).
    virtual void keepPending(const game::DataRecord&) {}
    // Writes the shop's texts at the switch; the price is written already.
    virtual void fillDetails() {}
    // Shows the large picture; the default empties ImageHolder and adds `largePicture`.
    virtual void showLargePicture();
    // Shows the buttons and badge for the shown item.
    virtual void showItemState();
    // Called for each picture as the grid is built, and once the walk ended.
    virtual void pictureAdded(const std::shared_ptr<platform::SimpleButton>&, std::size_t) {}
    virtual void gridBuilt() {}
    // The shop's own snapshots, after the common ones.
    virtual void makeSnapshots() {}
    // Once per frame, before the list moves.
    virtual void onFrame() {}
    // On opening, after the grid: the profile's new marks of this kind are cleared.
    virtual void clearNewMarks() {}
    // The last step of the construction.
    virtual void afterConstruct() {}
    virtual void onBuyNowClicked();
    virtual void onLockedClicked() {}
    // The steps after a purchase went through.
    virtual void afterPurchase(const std::string& icon);

    // --- the steps the shops share -----------------------------------------------------------
    // Removes every picture, mark, blank cell and the tick from the list area, then builds the
    // grid again.
    void buildGrid();
    void clearGrid();
    void resetButtons();
    void select(const std::string& icon);
    void markEquipped();
    void showDetailsState(const std::string& state);
    void showPriceBadge(const std::string& frame, bool showStar);
    void refreshCoinTotal();
    void playSound(const std::string& id);
    void triggerSound(const std::string& group);
    // A child of the details panel along a path of names ("Description.Holder.Label").
    std::shared_ptr<platform::DisplayObject> detailsChild(const std::string& path) const;
    bool isPictureOwned(const std::string& icon) const;

    Setup setup;
    std::string selected;
    std::string pendingDetailsDescription;
    std::string pendingDetailsImage;
    std::int32_t pendingDetailsCost = 0;
    bool animLock = false;
    double contentHeight = 0;
    std::shared_ptr<platform::MovieClip> details;
    std::shared_ptr<platform::DisplayObjectContainer> area;
    std::shared_ptr<platform::DisplayObject> hitzone;
    std::unique_ptr<vorn::ui::InertialScroller> scroller;
    std::shared_ptr<vorn::ui::ScrollBar> bar;
    std::shared_ptr<platform::DisplayObject> tick;
    std::vector<std::shared_ptr<platform::SimpleButton>> buttons;
    std::shared_ptr<utils::FilterDisplayObject> filterCoinTotal;
    std::shared_ptr<utils::FilterDisplayObject> filterPrice;
    // Pointer, panel and frame handlers; reset by dispose().
    platform::ListenerScope shopScope;

private:
    void onDetailsReady();
    void onPictureReleased(const std::string& icon);
    void onEquipClicked();
    void onAddedToStage();
    void onFrameTick();
    void wireListArea();
    void maskList();
    platform::Point designPoint(double stageX, double stageY) const;
    std::shared_ptr<platform::DisplayObject> makePicture(const std::string& icon, bool on) const;

    std::function<void(const std::string&)> soundWatch;
    bool reminderChecked = false;
};

} // namespace menu
