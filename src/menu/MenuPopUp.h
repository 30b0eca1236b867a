// The base of every menu pop-up: the design clip at the menu scale, centred on the screen over a
// blocker that darkens and takes every touch of the whole screen, label snapshots, and buttons
// that close it. When the clip has played out, the pop-up reports "Screen out" with its name
// and the exit mode of the last button pressed.
#pragma once

#include "menu/MenuLabels.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "vorn/framework/ScalingScreen.h"

#include <memory>
#include <string>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class EventDispatcher;
} // namespace platform

namespace menu {

class MenuPopUp : public vorn::framework::ScalingScreen {
public:
    static constexpr double BLOCKER_ALPHA = 0.66;
    // The pop-ups that show a picture full size dim the screen further.
    static constexpr double DARK_BLOCKER_ALPHA = 0.9;
    static inline const std::string HOLDER = "Holder";
    static inline const std::string IN = "in";
    static inline const std::string OUT = "out";
    static inline const std::string POP_OUT_DONE = "Pop out done";
    static inline const std::string SOUND_OFF = "menu pop up off";

    // Builds `designName` at the menu scale and the menu's vertical offset, over its blocker.
    // `outName` is the name of its "Screen out"; `outEvent` the plain event its clip sends when
    // it has played out.
    MenuPopUp(const std::string& designName, std::string outName,
              double blockerAlpha = BLOCKER_ALPHA, const std::string& outEvent = POP_OUT_DONE);

    // The way out the last button chose; empty before any button.
    const std::string& exitMode() const { return exitMode_; }
    const std::string& outName() const { return outName_; }
    const std::shared_ptr<platform::Sprite>& blocker() const { return blocker_; }
    // The panel of the design; none when the design has no such child.
    std::shared_ptr<platform::DisplayObjectContainer> holder() const;
    MenuLabels& labels() { return labels_; }

    void dispose() override;

protected:
    // Clicks on `button` close the pop-up with `mode` as its exit mode (an empty mode keeps
    // the one held). Nothing for no button.
    void armCloseButton(const std::shared_ptr<platform::DisplayObject>& button,
                        const std::string& mode = "");
    // Plays "menu pop up off", keeps `mode` (when not empty) and plays the clip from "out"; a
    // second close during the out-animation starts it again.
    void close(const std::string& mode = "");
    void setExitMode(const std::string& mode) { exitMode_ = mode; }
    // Listens on `source` (a clip that carries the timeline) for `outEvent` as well.
    void relayOutFrom(platform::EventDispatcher& source, const std::string& outEvent);
    // Sends "Screen out" with the pop-up's name and exit mode.
    void sendOut();

    platform::ListenerScope buttonScope;

private:
    std::string outName_;
    std::string exitMode_;
    std::shared_ptr<platform::Sprite> blocker_;
    MenuLabels labels_;
    platform::ListenerScope outScope;
};

} // namespace menu
