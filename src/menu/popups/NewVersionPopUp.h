// What is new in this version, shown once at start-up after a change of save format.
#pragma once

#include "menu/MenuPopUp.h"

#include <string>

namespace menu {

class NewVersionPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "NewVersionPopup_design";
    static inline const std::string OUT_NAME = "New version popup";

    NewVersionPopUp();
};

} // namespace menu
