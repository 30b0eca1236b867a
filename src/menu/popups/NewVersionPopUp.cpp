// The new-version notice.
#include "menu/popups/NewVersionPopUp.h"

#include "platform/display/DisplayObjectContainer.h"

namespace menu {

// Shows the title and message labels and arms the OK button to close the pop-up; without a holder
// neither is done.
NewVersionPopUp::NewVersionPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    auto panel = holder();
    if (!panel) {
        return;
    }
    for (const char* label : {"Title1", "Title2", "Message"}) {
        labels().show(panel->getChildByName(label));
    }
    armCloseButton(panel->getChildByName("OkButton"));
}

} // namespace menu
