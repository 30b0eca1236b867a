// The suit shop: the suits on the item grid, each suit's perks to air, attack and defence, and
// the unlock of a suit that a social page gives.
#pragma once

#include "menu/shops/GearShopScreen.h"

#include <cstdint>
#include <string>

namespace menu {

class SuitScreen : public GearShopScreen {
public:
    static inline const std::string DESIGN = "SuitScreen_design";
    static inline const std::string PREFIX = "PolaroidSuit_";
    static constexpr int LIST_COL_MAX = 4;
    static inline const std::string DETAILS = "SuitDetails";
    static inline const std::string SUIT_ID = "suitId";
    static inline const std::string BUY_NOW = "Suit screen buy now";
    static inline const std::string BUY_REMINDER = "Suits buy reminder";
    static inline const std::string BACK = "Suit screen back";
    static inline const std::string SHOW_UNLOCK_HINT = "Show unlock hint";
    // The destination whose page is the game's own; any other is the maker's.
    static inline const std::string DESTINATION_GAME = "Saltvane";
    static inline const std::string LINK_GAME = "social";
    static inline const std::string LINK_MAKER = "Kettlewick";

    // How a perk value is written: its text, the text colour and the glow colour.
    struct PerkLook {
        std::string text;
        std::uint32_t colour;
        std::uint32_t glow;
    };
    static PerkLook perkLook(std::int32_t value);

    explicit SuitScreen(bool isNesting = true);

    // Unlocks `unlockSuit`, rebuilds the grid and opens the social page of `destination`.
    void processUnlock(const std::string& destination, const std::string& unlockSuit);

protected:
    std::string largePicture(const std::string& icon) const override;
    void keepPending(const game::DataRecord& record) override;
    void fillDetails() override;
    void makeSnapshots() override;
    void onLockedClicked() override;

private:
    void showPerk(const std::string& name, std::int32_t value);

    std::int32_t pendingDetailsAir = 0;
    std::int32_t pendingDetailsAtt = 0;
    std::int32_t pendingDetailsDef = 0;
    std::string destination_;
    std::string unlockSuit_;
};

} // namespace menu
