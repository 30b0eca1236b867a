// The not-enough-coins pop-up.
#include "menu/popups/NotEnoughCoinsPopUp.h"

#include "platform/display/DisplayObjectContainer.h"

namespace menu {

// Shows two fixed labels and arms the OK button to close with EXIT_OK; when the design has no
// holder, both are left undone.
NotEnoughCoinsPopUp::NotEnoughCoinsPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto panel = holder();
    if (!panel) {
        return;
    }
    labels().show(panel->getChildByName("TitleLabel"));
    labels().show(panel->getChildByName("MessageLabel"));
    armCloseButton(panel->getChildByName("OkButton"), EXIT_OK);
}

} // namespace menu
