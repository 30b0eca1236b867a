// The base of every full menu screen after the main menu: the design clip at the menu scale,
// rows spread over tall screens, the in and out slides, the backdrop following the sliding
// group, label snapshots and buttons that report to the hub. A screen calls the steps it needs
// from its constructor, in the order: fill texts, spreadRows, playIn, trackBackdrop, show its
// labels, fadeMusic, arm its buttons.
#pragma once

#include "menu/MenuLabels.h"
#include "platform/display/MovieClip.h"
#include "platform/events/EventDispatcher.h"
#include "vorn/framework/ScalingScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
} // namespace platform

namespace menu {

class MenuScreen : public vorn::framework::ScalingScreen {
public:
    static inline const std::string BUTTON_HOLDER = "ButtonHolder";
    static inline const std::string RIGHT_IN = "rightIn";
    static inline const std::string LEFT_IN = "leftIn";
    static inline const std::string LEFT_OUT = "leftOut";
    static inline const std::string RIGHT_OUT = "rightOut";
    static inline const std::string MENU_TUNE = "menu tune";
    // The level at which the playing tune has faded far enough for the next to start.
    static constexpr double MUSIC_FADE_THRESHOLD = 0.5;

    // Builds `designName` at the menu scale, at y 0.
    MenuScreen(const std::string& designName, bool isNesting);

    bool isNesting() const { return nesting; }
    // The out-animation has begun: the screen's buttons no longer act.
    bool isGoingOut() const { return goingOut; }
    // The sliding group of the design; none when the design has no such child.
    std::shared_ptr<platform::DisplayObjectContainer> buttonHolder() const;
    MenuLabels& labels() { return labels_; }

    // Plays "leftOut" when nesting, "rightOut" when going back.
    void transitionOut(bool isNesting) override;
    // Drops the button handlers and the snapshots, then the design clip.
    void dispose() override;

protected:
    // Multiplies the design y of each named child of ButtonHolder by the vertical spread; each
    // row moves once, however often it is named.
    void spreadRows(const std::vector<std::string>& names);
    // Plays "rightIn" when the player moved forward, "leftIn" when coming back.
    void playIn();
    // The menu backdrop follows `group` as it slides; a dive has no backdrop, so nothing then.
    void trackBackdrop(const std::shared_ptr<platform::DisplayObject>& group);
    // Cross-fades the music to `tune`.
    void fadeMusic(const std::string& tune = MENU_TUNE);
    // Clicks on `button` send "Button clicked" with `name` and `param`, until the screen starts
    // going out; arming a button again replaces its earlier handler. Nothing for no button.
    void armButton(const std::shared_ptr<platform::DisplayObject>& button, const std::string& name,
                   const std::string& param = "");
    // Sends "Button clicked" with `name` and `param` to the hub.
    void send(const std::string& name, const std::string& param = "");
    // Called once the out-animation starts, before the clip moves; the default plays the slide.
    virtual void playOut(bool isNesting);

    // Handlers on the screen's buttons; reset by dispose().
    platform::ListenerScope buttonScope;

private:
    bool nesting;
    bool goingOut = false;
    std::vector<const platform::DisplayObject*> spread;
    MenuLabels labels_;
};

} // namespace menu
