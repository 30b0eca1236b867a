// Asks before a cloud slot is overwritten, with the dive counts of the slot and of this device.
#pragma once

#include "menu/MenuPopUp.h"

#include <cstdint>
#include <string>

namespace menu {

class CloudSavePopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "CloudSavePopup_design";
    static inline const std::string OUT_NAME = "Cloud save popup";
    static inline const std::string CONFIRMED = "Cloud save confirmed";
    static inline const std::string CANCEL = "Cancel";
    static inline const std::string DIVES = "DIVES  ";

    CloudSavePopUp();

    // The slot's and the device's counts; the coin counts are taken and not shown.
    void cloudParams(std::int32_t cloudCoins, std::int32_t cloudDives, std::int32_t localCoins,
                     std::int32_t localDives);
};

} // namespace menu
