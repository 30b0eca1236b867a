// Tells the player that a purchase failed for lack of coins; its Ok closes it.
#pragma once

#include "menu/MenuPopUp.h"

#include <string>

namespace menu {

class NotEnoughCoinsPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "NotEnoughCoinsPopup_design";
    static inline const std::string OUT_NAME = "Not enough coins popup";
    static inline const std::string EXIT_OK = "Ok";

    NotEnoughCoinsPopUp();
};

} // namespace menu
