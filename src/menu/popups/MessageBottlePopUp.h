// The story of a message bottle found in a dive, shown on its paper scroll over a dark cover
// until the player taps Ok. The clip is the one the dive's HUD shows for the same bottle.
#pragma once

#include "menu/MenuPopUp.h"

#include <array>
#include <memory>
#include <string>

namespace vorn::utils {
class BitmapSlicer;
}

namespace menu {

class MessageBottlePopUp : public MenuPopUp {
public:
    static inline const std::string DESIGN = "BottleMessagePopUp";
    static inline const std::string OUT_NAME = "Message bottle popup";
    static inline const std::string MESSAGE_DONE = "message done";
    static inline const std::string PICTURE_PREFIX = "MessageImage_";
    static inline const std::string UNKNOWN_ID = "Unrecognised message bottle type";
    static const std::array<std::string, 8> BOTTLE_IDS;

    MessageBottlePopUp();

    // Puts the story of bottle `messageId` on the scroll, masked by it; any other id leaves the
    // scroll empty.
    void showMessage(const std::string& messageId);

    // The scroll's picture holder, or none when the design lacks it.
    std::shared_ptr<platform::DisplayObjectContainer> messageHolder() const;

    void dispose() override;

private:
    std::shared_ptr<vorn::utils::BitmapSlicer> slices;
};

} // namespace menu
