// The sync confirmation.
#include "menu/popups/GCSyncConfirmPopUp.h"

#include "platform/display/DisplayObjectContainer.h"

namespace menu {

// Shows the title and message and arms two close buttons with different messages, CANCEL and OK,
// so the answer can be told from the one sent.
GCSyncConfirmPopUp::GCSyncConfirmPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto panel = holder();
    if (!panel) {
        return;
    }
    labels().show(panel->getChildByName("TitleLabel"));
    labels().show(panel->getChildByName("MessageLabel"));
    armCloseButton(panel->getChildByName("CancelButton"), CANCEL);
    armCloseButton(panel->getChildByName("OkButton"), OK);
}

} // namespace menu
