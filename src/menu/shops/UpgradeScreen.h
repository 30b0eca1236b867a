// The upgrade shop: one panel per upgrade type (air tank, drill, harpoon gun), each offering the
// next level of its type, bought level by level up to the highest the upgrades table holds.
#pragma once

#include "menu/MenuScreen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class MovieClip;
}

namespace menu {

class UpgradeScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "UpgradeScreen_design";
    static inline const std::string PREFIX = "Upgrade_";
    static inline const std::string POSTFIX_LARGE = "_Large";
    static inline const std::string POSTFIX_DESC = "_Desc";
    // Frames a bought level keeps its "Owned" look before the panel swaps to the next offer.
    static constexpr int BUY_PAUSE_DELAY = 15;
    // The highest level whose picture is drawn; levels above it show this level's picture.
    static constexpr int PICTURE_LEVEL_CAP = 4;

    static inline const std::string TYPE_AIR = "air";
    static inline const std::string TYPE_DRILL = "drill";
    static inline const std::string TYPE_GUN = "gun";

    static inline const std::string UPGRADE_SCREEN_BACK = "Upgrade screen back";
    static inline const std::string UPGRADE_SCREEN_BUY_NOW = "Upgrade screen buy now";
    static inline const std::string UPGRADES_BUY_REMINDER = "Upgrades buy reminder";
    static inline const std::string NOT_ENOUGH_COINS = "Not enough coins";
    static inline const std::string SWITCH_DETAILS = "Switch details";
    static inline const std::string DETAILS_ANIM_DONE = "Details anim done";
    static inline const std::string SHOP_SWOOSH = "shop swoosh";

    explicit UpgradeScreen(bool isNesting = true);

    // Buys the next level of "air", "drill" or "gun" as a tap on its Buy would, whatever the
    // panel is doing; a refusal changes nothing and reports nothing. Other types do nothing.
    void triggerPurchase(const std::string& upgradeType);
    // Takes the offer of the type's next level (the level held, at the maximum) into the
    // pending values; unless `suppressAnim`, swooshes the panel out, which draws them midway.
    void showDetails(const std::string& upgradeType, bool suppressAnim = false);
    // Draws the pending values of the type into its panel.
    void renderDetails(const std::string& upgradeType);
    void dispose() override;

    // The sound of buying `level` of the type: the harpoon gun's rises with its level, and
    // has none beyond level 5.
    static std::string purchaseSound(const std::string& upgradeType, int level);
    // Hears every sound the shop starts ("shop swoosh" for the group).
    void setSoundWatch(std::function<void(const std::string&)> watch) {
        soundWatch = std::move(watch);
    }
    // The highest level of the type in the upgrades table (at least 1); 0 for other types.
    int maxLevel(const std::string& upgradeType) const;
    // Whether the type's panel ignores its Buy button now.
    bool isAnimLock(const std::string& upgradeType) const;
    // The panel clip of the type, or none.
    std::shared_ptr<platform::MovieClip> panel(const std::string& upgradeType) const;

private:
    struct Panel {
        std::string type;
        std::string clipName;
        std::shared_ptr<platform::MovieClip> clip;
        int maxLevel = 1;
        std::string pendingDetailsDescription;
        std::int32_t pendingDetailsCost = 0;
        int pendingDetailsLevel = 0;
        std::string pendingDetailsImage;
        std::string pendingUpgradeIcon;
        bool isAnimLock = false;
        bool isTriggerBuyPause = false;
        int buyPauseTimer = 0;
    };

    Panel* find(const std::string& upgradeType);
    const Panel* find(const std::string& upgradeType) const;
    static int currentLevel(const std::string& upgradeType);
    static std::string iconName(const std::string& upgradeType, int level);
    void findMaxLevels();
    void onBuyNowClicked(Panel& panel);
    // The buy shared by a tap and the reminder; false when the inventory refused.
    bool buy(Panel& panel);
    void onDetailsAnimDone(Panel& panel);
    void onFrame();
    void onFirstArrival();
    void showCoinTotal();
    void showNamePlate(Panel& panel, const std::string& icon);
    void playSound(const std::string& id, bool isGroup);

    // In the order the panels count down each frame.
    std::array<Panel, 3> panels;
    platform::ListenerScope frameScope;
    platform::ListenerScope panelScope;
    platform::ListenerScope arrivalScope;
    std::function<void(const std::string&)> soundWatch;
};

} // namespace menu
