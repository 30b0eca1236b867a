// The supplies shop: the dive consumables on the item grid, singly or in packs of three, each
// picture with a badge of the number held; the list stands still and Buy goes when full.
#pragma once

#include "menu/shops/ShopGridScreen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace menu {

class SuppliesScreen : public ShopGridScreen {
public:
    static inline const std::string DESIGN = "SuppliesScreen_design";
    static inline const std::string PREFIX = "PolaroidSupply_";
    static constexpr int LIST_COL_MAX = 4;
    static inline const std::string DETAILS = "SupplyDetails";
    static inline const std::string SUPPLY_TYPE = "supplyType";
    static inline const std::string BUY_NOW = "Supply screen buy now";
    static inline const std::string BUY_REMINDER = "Supplies buy reminder";
    static inline const std::string BACK = "Supplies screen back";
    static inline const std::string DIVE_SUPPLY = "diveSupply";
    static inline const std::string MAXED_OUT = "Maxed out";

    // The owned-count badge on each picture.
    static inline const std::string OWNED_COUNTER = "SupplyOwnCounter";
    static inline const std::string COUNTER_UPDATE = "CounterUpdate";
    static inline const std::string COUNTER_IDLE = "idle";
    static inline const std::string COUNTER_OUT = "out";
    static constexpr double OWNED_COUNT_X = -6;
    static constexpr double OWNED_COUNT_Y = -9;
    static constexpr double OWNED_COUNT_ROT = 2;

    // A badge and the number it is to show at its next change-over.
    struct OwnedCounter {
        std::shared_ptr<platform::MovieClip> clip;
        int pendingCount = 0;
    };

    explicit SuppliesScreen(bool isNesting = true);

    // One badge per listed supply, in grid order; the badge at k belongs to supply id k + 1.
    const std::vector<OwnedCounter>& ownedCounters() const { return counters; }
    void dispose() override;

protected:
    std::vector<const game::DataRecord*> listedItems() const override;
    const game::DataRecord* recordOf(const std::string& icon) const override;
    bool canAfford(const std::string& icon) const override;
    std::int32_t costOf(const std::string& icon) const override;
    bool buyItem(const std::string& icon) override;
    std::string largePicture(const std::string& icon) const override;
    void fillDetails() override;
    void showItemState() override;
    void pictureAdded(const std::shared_ptr<platform::SimpleButton>& button,
                      std::size_t index) override;
    void gridBuilt() override;
    void makeSnapshots() override;
    void onBuyNowClicked() override;
    void afterPurchase(const std::string& icon) override;

private:
    static bool isRoom(const std::string& icon);
    // The supply of that id's icon name, or "" when the table has no such id.
    static std::string iconOfId(std::size_t id);
    // A remembered kind that has no room left is forgotten before the reminder is weighed.
    void forgetFullReminder();
    void onCounterUpdate(std::size_t index);
    void updateCounters();

    std::vector<OwnedCounter> counters;
    std::shared_ptr<utils::FilterDisplayObject> filterDescription;
    bool arrivalChecked = false;
    platform::ListenerScope counterScope;
    platform::ListenerScope arrivalScope;
};

} // namespace menu
