// The shop hub: the player's coins and a button into each of the four coin shops; the suit and
// ship buttons wear a mark while newly unlocked items wait to be seen there.
#pragma once

#include "menu/MenuScreen.h"

#include <string>

namespace menu {

class ChooseShopScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "ChooseShopScreen_design";
    static inline const std::string NEW_ITEMS = "NewItems";
    static inline const std::string CHOOSE_SHOP_SUITS = "Choose shop suits";
    static inline const std::string CHOOSE_SHOP_SHIPS = "Choose shop ships";
    static inline const std::string CHOOSE_SHOP_UPGRADES = "Choose shop upgrades";
    static inline const std::string CHOOSE_SHOP_SUPPLIES = "Choose shop supplies";
    static inline const std::string CHOOSE_SHOP_BACK = "Choose shop back";

    explicit ChooseShopScreen(bool isNesting = true);
};

} // namespace menu
