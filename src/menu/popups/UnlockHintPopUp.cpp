// The unlock hint pop-up.
#include "menu/popups/UnlockHintPopUp.h"

#include "menu/MenuText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/input/MouseEvent.h"
#include "utils/FilterDisplayObject.h"

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;

// Shows an unlock hint whose exit mode doubles as its stored state: it starts as NONE, and
// setUnlockParams replaces it with the params and switches the panel to the destination's frame.
// Buttons that arrive with a frame are wired by onPlaced through the ADDED event. The social
// button leaves by playing the OUT animation, so the stored params stand, while Ok and Cancel
// close with NONE. The filtered title is built from the current frame's label, so it is rebuilt
// after a frame is chosen.
UnlockHintPopUp::UnlockHintPopUp() : MenuPopUp(DESIGN, OUT_NAME) {
    setExitMode(NONE);
    auto panel = holder();
    if (!panel) {
        return;
    }
    showTitle();
    labels().show(panel->getChildByName("Message"));
    if (auto ok = panel->getChildByName("OkButton")) {
        ok->addEventListener(
            MouseEvent::CLICK, [this](Event&) { onCancel(); }, buttonScope);
    }
    // The social frames bring their own buttons: each is wired as the holder places it.
    panel->addEventListener(
        Event::ADDED, [this](Event& e) { onPlaced(e); }, placedScope);
}

void UnlockHintPopUp::setMessage(const std::string& message) {
    auto panel = holder();
    auto box = panel ? panel->getChildByNameAs<DisplayObjectContainer>("Message") : nullptr;
    if (!box) {
        return;
    }
    labels().setText(box->getChildByName("Value"), MenuText::fromData(message));
    labels().refresh(box.get());
}

void UnlockHintPopUp::setUnlockParams(const std::string& params) {
    // Stored before the panel is checked, so the params are kept even when the design has no panel
    // to switch.
    setExitMode(params);
    auto panel = std::dynamic_pointer_cast<MovieClip>(holder());
    if (!panel) {
        return;
    }
    // For "Saltvane:suit" the colon is at index 8 and the destination is "Saltvane". Without a
    // colon find gives npos and substr takes the whole text. Any destination other than
    // FRAME_SALTVANE shows FRAME_KETTLEWICK.
    const std::string destination = params.substr(0, params.find(':'));
    panel->gotoAndStop(destination == FRAME_SALTVANE ? FRAME_SALTVANE : FRAME_KETTLEWICK);
    showTitle();
}

void UnlockHintPopUp::showTitle() {
    auto panel = holder();
    if (!panel) {
        return;
    }
    // The previous title is taken down first, as otherwise the old and the new one would lie over
    // each other after a frame change.
    if (filterTitle_) {
        if (auto* parent = filterTitle_->parent()) {
            parent->removeChild(filterTitle_);
        }
        filterTitle_->dispose();
        filterTitle_.reset();
    }
    auto title = panel->getChildByName("TitleLabel");
    if (!title) {
        return;
    }
    filterTitle_ = platform::make<utils::FilterDisplayObject>(title);
    panel->addChild(filterTitle_);
}

void UnlockHintPopUp::onPlaced(Event& event) {
    auto* object = dynamic_cast<DisplayObject*>(event.target());
    if (object == nullptr) {
        return;
    }
    if (object->name() == "FacebookButton") {
        // Removed before it is added, so a button that is placed again ends up with one click
        // handler, not two.
        object->removeEventListener(MouseEvent::CLICK, buttonScope);
        object->addEventListener(
            MouseEvent::CLICK, [this](Event&) { onSocial(); }, buttonScope);
    } else if (object->name() == "CancelButton") {
        object->removeEventListener(MouseEvent::CLICK, buttonScope);
        object->addEventListener(
            MouseEvent::CLICK, [this](Event&) { onCancel(); }, buttonScope);
    }
}

void UnlockHintPopUp::onSocial() {
    // The page opens as the pop-up goes: no sound of its own.
    if (screenAsset) {
        screenAsset->gotoAndPlay(OUT);
    }
}

void UnlockHintPopUp::onCancel() {
    close(NONE);
}

void UnlockHintPopUp::dispose() {
    if (isDisposed()) {
        return;
    }
    // Released first, so nothing placed during the teardown is wired again.
    placedScope.reset();
    if (filterTitle_) {
        if (auto* parent = filterTitle_->parent()) {
            parent->removeChild(filterTitle_);
        }
        filterTitle_->dispose();
        filterTitle_.reset();
    }
    MenuPopUp::dispose();
}

} // namespace menu
