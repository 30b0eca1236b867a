// Offers again the item whose purchase failed for lack of coins, now that the player can afford
// it: its picture and price come from the hub's shared menu data, and Buy or Cancel is written
// back there for the hub to act on once the pop-up has gone.
#pragma once

#include "menu/MenuPopUp.h"

#include <string>

namespace menu {

class BuyReminderPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "BuyReminderPopup_design";
    static inline const std::string OUT_NAME = "Buy reminder popup";
    // Suit, ship and supply pictures are clips drawn for the grid, shown larger here.
    static constexpr double CLIP_ICON_SCALE = 1.25;

    BuyReminderPopUp();

private:
    void fillIcon(const std::string& icon, bool isUpgrade);
    void choose(bool isBuy);
};

} // namespace menu
