// The reset confirmation.
#include "menu/popups/ResetConfirmPopUp.h"

#include "platform/display/DisplayObjectContainer.h"

namespace menu {

// Both buttons close the pop-up and differ only in the exit mode they pass, CANCEL or OK; the
// reset itself is left to whoever reads that mode.
ResetConfirmPopUp::ResetConfirmPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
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
