// The cloud-save confirmation.
#include "menu/popups/CloudSavePopUp.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace menu {

// Asks for a yes or no through two close buttons that carry different messages, CONFIRMED and
// CANCEL, which is how the answer is told apart. The dive counts are filled in separately by
// cloudParams.
CloudSavePopUp::CloudSavePopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto panel = holder();
    if (!panel) {
        return;
    }
    labels().show(panel->getChildByName("TitleLabel"));
    labels().show(panel->getChildByName("MessageLabel"));
    armCloseButton(panel->getChildByName("OverwriteButton"), CONFIRMED);
    armCloseButton(panel->getChildByName("CancelButton"), CANCEL);
}

// Each field is filled if the design has it; 12 dives read as DIVES followed by 12.
void CloudSavePopUp::cloudParams(std::int32_t, std::int32_t cloudDives, std::int32_t,
                                 std::int32_t localDives) {
    auto panel = holder();
    auto message =
        panel ? panel->getChildByNameAs<platform::DisplayObjectContainer>("MessageLabel") : nullptr;
    if (!message) {
        return;
    }
    if (auto cloud = message->getChildByNameAs<platform::TextField>("CloudValues")) {
        cloud->setText(DIVES + std::to_string(cloudDives));
    }
    if (auto device = message->getChildByNameAs<platform::TextField>("DeviceValues")) {
        device->setText(DIVES + std::to_string(localDives));
    }
    // Comes after both texts are set, so one refresh of the label covers both numbers.
    labels().refresh(message.get());
}

} // namespace menu
