// The base of every screen and pop-up: a clip built around one design clip from the asset
// library. Screens report to the hub only through ScreenEvents raised on themselves.
#pragma once

#include "platform/display/MovieClip.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>

namespace vorn::framework {

class Screen : public platform::MovieClip {
public:
    // Creates the design clip `designName` from the asset library and adds it as the only child.
    // An unknown or non-clip name leaves `screenAsset` empty, with a trace line.
    //
    // Screen events that the design clip's frame scripts raise on the clip
    // ("screenEvent:Screen out:Help screen") are raised again on the screen, where the
    // application hears them.
    explicit Screen(const std::string& designName);
    ~Screen() override;

    // Starts the out animation: towards the left when nesting, the right when going back. The
    // base has none.
    virtual void transitionOut(bool isNesting);

    // Removes and drops the design clip, then tears the screen down. A subclass removes its own
    // listeners and children first, then calls this. Harmless twice.
    void dispose() override;

    const std::string& designName() const { return design; }

    // The design clip; empty once disposed.
    std::shared_ptr<platform::MovieClip> screenAsset;

private:
    std::string design;
    // Ties the design clip's forwarding listeners to this screen's life.
    platform::ListenerScope forwarding;
};

} // namespace vorn::framework
