// Over a paused dive: buys and launches the three emergency torpedoes (air, defence, attack),
// each at most once a dive. The hub spends the torpedo and runs its sequence over the dive.
#pragma once

#include "menu/MenuScreen.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
class MovieClip;
} // namespace platform

namespace menu {

class EmergencyScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "EmergencyScreen_design";
    static inline const std::string SUPPLY_STATE_BUYNOW = "buy now";
    static inline const std::string SUPPLY_STATE_LAUNCH = "launch";
    static inline const std::string SUPPLY_STATE_OUTOFSTOCK = "out of stock";
    static inline const std::string EMERGENCY_SCREEN_BACK = "Emergency screen back";
    static inline const std::string EMERGENCY_SCREEN_BUY_NOW = "Emergency screen buy now";
    static inline const std::string NOT_ENOUGH_COINS = "Not enough coins";
    static inline const std::string LAUNCH_AIR = "Emergency launch air";
    static inline const std::string LAUNCH_DEFENCE = "Emergency launch defence";
    static inline const std::string LAUNCH_ATTACK = "Emergency launch attack";
    static inline const std::string BUY_LABEL = "buy";
    static inline const std::string SOUND_PURCHASE = "item purchase";

    // One row of the screen and what stands behind it.
    struct Row {
        std::string clipName;   // the row's clip in ButtonHolder
        std::string supplyName; // the supplies record whose "cost" it shows
        std::string type;       // the torpedo type the dive's statistics count launches by
        std::string launchEvent;
    };
    static const std::array<Row, 3> ROWS;

    explicit EmergencyScreen(bool isNesting = true);

    // Shows the one control of `state` in `row`: Buy, Launch or the out-of-stock sign.
    void setSupplyState(const std::shared_ptr<platform::DisplayObjectContainer>& row,
                        const std::string& state);
    // The state `row` shows now; empty for no row.
    std::string supplyState(const std::string& clipName) const;
    // Every button of the screen stops acting and loses this screen's handler.
    void disableButtons();
    std::shared_ptr<platform::MovieClip> row(const std::string& clipName) const;

    void dispose() override;

private:
    void onBuy(const Row& row);
    void onLaunch(const Row& row);
};

} // namespace menu
