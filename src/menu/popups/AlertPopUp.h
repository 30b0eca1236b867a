// A message for the player from the game-service flow, closed by its one button.
#pragma once

#include "menu/MenuPopUp.h"

#include <string>

namespace menu {

class AlertPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "AlertPopup_design";
    static inline const std::string OUT_NAME = "Alert popup";

    AlertPopUp();

    // Shows `text` in the message, data line breaks turned into real ones.
    void message(const std::string& text);
};

} // namespace menu
