// The alert pop-up.
#include "menu/popups/AlertPopUp.h"

#include "menu/MenuText.h"
#include "platform/display/DisplayObjectContainer.h"

namespace menu {

// Shows the design's title and message and arms OkButton to close the pop-up; a design without a
// holder leaves it bare.
AlertPopUp::AlertPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto panel = holder();
    if (!panel) {
        return;
    }
    labels().show(panel->getChildByName("TitleLabel"));
    labels().show(panel->getChildByName("Message"));
    armCloseButton(panel->getChildByName("OkButton"));
}

// Can be called again to replace the text; does nothing when the holder or its Message box is
// missing.
void AlertPopUp::message(const std::string& text) {
    auto panel = holder();
    auto box =
        panel ? panel->getChildByNameAs<platform::DisplayObjectContainer>("Message") : nullptr;
    if (!box) {
        return;
    }
    labels().setText(box->getChildByName("Value"), MenuText::fromData(text));
}

} // namespace menu
