// The screen that closes every dive: the earnings row by row, then a summary with the verdict,
// personal bests, three statistics of the dive, a tip and the ways on to the shops, the
// collections and the main menu. Built again on its summary when the player comes back to it.
#pragma once

#include "menu/MenuScreen.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Event;
class SimpleButton;
} // namespace platform

namespace menu {

class ResultsScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "ResultsScreen_design";
    static constexpr double FADE_IN_RATE = 0.03;
    static constexpr std::uint32_t FADE_COLOUR = 0x4698E5;
    // The colour of the coin figure inside the shop button's text.
    static constexpr std::uint32_t COIN_COLOUR = 0xEDE50C;
    static inline const std::string RESULTS_UPGRADES = "Results upgrades";
    static inline const std::string RESULTS_SHOP = "Results shop";
    static inline const std::string RESULTS_COLLECTION = "Results collection";
    static inline const std::string RESULTS_CONTINUE = "Results continue";
    static inline const std::string RESULTS_TUNE = "results tune";
    // The dives the addiction achievement wants.
    static constexpr int ADDICTION_DIVES = 5;

    // Straight from a dive when nesting; coming back to it otherwise.
    explicit ResultsScreen(bool isNesting = true);
    ~ResultsScreen() override;

    // The point the collection backdrop follows.
    std::shared_ptr<platform::MovieClip> collectTracker() const;

    bool isUpgradePanel() const { return isUpgradePanel_; }
    bool isForceShopPanel() const { return isForceShopPanel_; }
    std::int32_t completedDiveBonus() const { return completedDiveBonus_; }
    // The colour cover while it fades; none once it has gone.
    const std::shared_ptr<platform::Sprite>& fader() const { return fader_; }
    std::shared_ptr<platform::MovieClip> resultsPanel() const;
    // The panel's own timeline: the earnings rows, then the summary.
    std::shared_ptr<platform::MovieClip> rowHolder() const;

    void dispose() override;

private:
    void onFrame();
    void onPlaced(platform::Event& event);
    void fill(const std::shared_ptr<platform::DisplayObject>& child);
    void fillValue(const std::shared_ptr<platform::DisplayObject>& row,
                   const std::string& valueName, const std::string& text,
                   const std::string& fieldName = "Value");
    void fillBadge(const std::shared_ptr<platform::DisplayObject>& badge, bool shown);
    void fillStats(const std::shared_ptr<platform::DisplayObject>& panel);
    void setUpShopButton(const std::shared_ptr<platform::DisplayObject>& shopButton);
    void writeCoins(platform::SimpleButton& button);
    void onNext();

    bool isUpgradePanel_ = false;
    bool isForceShopPanel_ = false;
    std::int32_t completedDiveBonus_ = 0;
    std::shared_ptr<platform::Sprite> fader_;
    platform::ListenerScope frameScope;
    platform::ListenerScope placedScope;
    platform::ListenerScope nextScope;
};

} // namespace menu
