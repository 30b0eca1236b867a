// The ship shop: the boats on the item grid, a half-size preview of the selected boat bobbing on
// its own strip of water, and the pop-out of its perk.
#pragma once

#include "menu/shops/GearShopScreen.h"

#include <memory>
#include <string>

namespace menu {

class Bobber;
class WaveEffect;

class ShipScreen : public GearShopScreen {
public:
    static inline const std::string DESIGN = "ShipScreen_design";
    static inline const std::string PREFIX = "PolaroidShip_";
    static inline const std::string PREFIX_LARGE = "ship_";
    static constexpr int LIST_COL_MAX = 3;
    static constexpr double SHIP_SCALE = 0.5;
    static constexpr int PERK_TIME = 90;
    static inline const std::string DETAILS = "ShipDetails";
    static inline const std::string SHIP_ID = "shipId";
    static inline const std::string BUY_NOW = "Ship screen buy now";
    static inline const std::string BUY_REMINDER = "Ships buy reminder";
    static inline const std::string BACK = "Ship screen back";
    static inline const std::string SHOW_UNLOCK_HINT = "Show unlock hint";
    static inline const std::string PERK_OUT = "Out";
    // The preview's water line.
    static constexpr int WAVE_WIDTH = 500;
    static constexpr int WAVE_DEPTH = 100;
    static constexpr int WAVE_SPLASH = 10;
    static constexpr std::uint32_t WAVE_COLOUR = 0x4799E5;
    static constexpr double WAVE_ALPHA = 0.75;
    static constexpr int WAVE_SLICE_WIDTH = 10;
    static constexpr double WAVE_AMPLITUDE = 2.5;
    static constexpr double WAVE_X = -160;
    static constexpr double BOB_RATE = 1;
    static constexpr double BOB_AMPLITUDE = 1.5;

    explicit ShipScreen(bool isNesting = true);
    ~ShipScreen() override;
    void dispose() override;

    // --- state, for the screen's checks and tests --------------------------------------------
    int perkTimer() const { return perkTimer_; }
    std::shared_ptr<platform::MovieClip> perkHolder() const;
    // The boat shown in the preview, none before the first switch.
    const std::shared_ptr<platform::MovieClip>& previewBoat() const { return boat; }
    WaveEffect* waveEffect() const { return wave.get(); }
    Bobber* shipBobber() const { return bobber.get(); }

protected:
    std::string largePicture(const std::string& icon) const override;
    void keepPending(const game::DataRecord& record) override;
    void fillDetails() override;
    void showLargePicture() override;
    void makeSnapshots() override;
    void onFrame() override;
    void onLockedClicked() override;

private:
    void onPerkClicked();

    std::string pendingDetailsName;
    std::string pendingPerk;
    double pendingOffsetX = 0;
    double pendingOffsetY = 0;
    double pendingWaterLevel = 0;
    int perkTimer_ = 0;
    std::shared_ptr<platform::MovieClip> boat;
    std::unique_ptr<Bobber> bobber;
    std::shared_ptr<WaveEffect> wave;
};

} // namespace menu
