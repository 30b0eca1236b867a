// Asks before the profile is reset: "Ok" or "Cancel" travels as the exit mode.
#pragma once

#include "menu/MenuPopUp.h"

#include <string>

namespace menu {

class ResetConfirmPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "ResetConfirmPopup_design";
    static inline const std::string OUT_NAME = "Reset confirm popup";
    static inline const std::string OK = "Ok";
    static inline const std::string CANCEL = "Cancel";

    ResetConfirmPopUp();
};

} // namespace menu
