// Asks before achievements and scores are synced with the game service.
#pragma once

#include "menu/MenuPopUp.h"

#include <string>

namespace menu {

class GCSyncConfirmPopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "GoogleSyncConfirmPopup_design";
    static inline const std::string OUT_NAME = "GCSync confirm popup";
    static inline const std::string OK = "Ok";
    static inline const std::string CANCEL = "Cancel";

    GCSyncConfirmPopUp();
};

} // namespace menu
