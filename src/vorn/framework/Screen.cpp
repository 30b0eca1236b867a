// The screen base: its design clip and the forwarding of the clip's screen events.
#include "vorn/framework/Screen.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/trace/Trace.h"
#include "vorn/framework/ScreenEvent.h"

namespace vorn::framework {

Screen::Screen(const std::string& designName) : design(designName) {
    auto created = platform::assets().create(designName);
    if (!created) {
        return; // the library has written "Asset not found"
    }
    screenAsset = std::dynamic_pointer_cast<platform::MovieClip>(created);
    if (!screenAsset) {
        platform::trace("Screen design is not a clip:", designName);
        return;
    }
    for (const std::string& type : ScreenEvent::relayedTypes()) {
        screenAsset->addEventListener(
            type,
            [this](platform::Event& event) {
                auto* screenEvent = dynamic_cast<ScreenEvent*>(&event);
                if (screenEvent == nullptr || isDisposed()) {
                    return;
                }
                // The hub may dispose this screen from inside the raise; keep it whole until
                // the raise has returned.
                auto keep = sharedSelf();
                ScreenEvent copy(screenEvent->type(), screenEvent->name, screenEvent->param);
                dispatchEvent(copy);
            },
            forwarding);
    }
    addChild(screenAsset);
}

Screen::~Screen() = default;

void Screen::transitionOut(bool isNesting) {
    (void)isNesting;
}

void Screen::dispose() {
    if (isDisposed()) {
        return;
    }
    auto keep = sharedSelf();
    forwarding.reset();
    if (auto clip = std::move(screenAsset)) {
        removeChild(clip.get());
        clip->dispose();
    }
    MovieClip::dispose();
}

} // namespace vorn::framework
