// The bottle's story: its picture cut into slices inside the scroll's mask.
#include "menu/popups/MessageBottlePopUp.h"

#include "game/hud/PopUpArt.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BitmapSlicer.h"

#include <algorithm>

namespace menu {

using platform::DisplayObjectContainer;
using vorn::utils::BitmapSlicer;

namespace {
// Puts a bottle's story picture, cut up by a BitmapSlicer, into MessageHolder, and masks that
// holder with its sibling Mask; both sit under Scroll. Only ids listed in BOTTLE_IDS load a
// picture, others are traced. The current slicer is owned here: it is disposed when another story
// replaces it and when the pop-up is disposed.
const std::string SCROLL = "Scroll";
const std::string HOLDER_NAME = "MessageHolder";
const std::string MASK = "Mask";
} // namespace

const std::array<std::string, 8> MessageBottlePopUp::BOTTLE_IDS = {
    "Story_Red",    "Story_Green", "Story_Grey", "Story_Cyan",
    "Story_Yellow", "Story_Pink",  "Story_Blue", "Story_Black"};

MessageBottlePopUp::MessageBottlePopUp()
    : MenuPopUp(DESIGN, OUT_NAME, DARK_BLOCKER_ALPHA, MESSAGE_DONE) {
    if (screenAsset) {
        armCloseButton(screenAsset->getChildByName("OkButton"));
    }
}

// Null when the screen, Scroll or the holder itself is missing.
std::shared_ptr<DisplayObjectContainer> MessageBottlePopUp::messageHolder() const {
    auto scroll =
        screenAsset ? screenAsset->getChildByNameAs<DisplayObjectContainer>(SCROLL) : nullptr;
    return scroll ? scroll->getChildByNameAs<DisplayObjectContainer>(HOLDER_NAME) : nullptr;
}

void MessageBottlePopUp::showMessage(const std::string& messageId) {
    auto holder = messageHolder();
    game::PopUpArt::removePlaceholder(holder.get());
    if (std::find(BOTTLE_IDS.begin(), BOTTLE_IDS.end(), messageId) != BOTTLE_IDS.end()) {
        // The previous story's slicer must be disposed before the pointer to it is overwritten.
        if (slices) {
            slices->dispose();
        }
        // The asset name is prefix plus id, such as MessageImage_Story_Red.
        slices = platform::make<BitmapSlicer>(game::PopUpArt::picture(PICTURE_PREFIX + messageId),
                                              BitmapSlicer::DEFAULT_SLICE_SIZE,
                                              BitmapSlicer::DEFAULT_SLICE_OVERLAP, true);
        if (holder) {
            holder->addChild(slices);
        }
    } else {
        platform::trace(UNKNOWN_ID);
    }
    // Done for unknown ids too. A holder was found through screenAsset, so screenAsset needs no
    // check of its own here.
    if (holder) {
        auto scroll = screenAsset->getChildByNameAs<DisplayObjectContainer>(SCROLL);
        holder->setMask(scroll ? scroll->getChildByName(MASK) : nullptr);
    }
}

// The guard lets a repeated call pass without effect; the slicer goes before the base class is
// torn down.
void MessageBottlePopUp::dispose() {
    if (isDisposed()) {
        return;
    }
    if (slices) {
        slices->dispose();
        slices.reset();
    }
    MenuPopUp::dispose();
}

} // namespace menu
