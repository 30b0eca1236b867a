// The player's switches (auto-rotate, coin piles on the boat, the collector shown) and the cloud
// actions: cloud save and load, the sync with the game service, the profile reset and the
// privacy page. The hub carries the actions out; the screen shows a waiting message meanwhile.
#pragma once

#include "menu/MenuScreen.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Stage;
}

namespace menu {

class SettingsScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "SettingsScreen_cloud_design";
    static inline const std::string WAITING_DESIGN = "WaitingForGoogle_design";
    static inline const std::string SETTINGS_RESET = "Settings reset";
    static inline const std::string SETTINGS_SYNC = "Settings SyncGC";
    static inline const std::string SETTINGS_CLOUD_SAVE = "Settings cloud save";
    static inline const std::string SETTINGS_CLOUD_RESTORE = "Settings cloud restore";
    static inline const std::string SETTINGS_BACK = "Settings screen back";
    static inline const std::string SETTINGS_PRIVACY = "Settings screen privacy";
    static inline const std::string DOUBLER = "Doubler";
    static inline const std::string CLASSIC = "Classic";
    static inline const std::string LANDSCAPE = "landscape";
    static constexpr std::uint32_t FADER_COLOUR = 0x4799E5;
    static constexpr double FADE_RATE = 0.05;
    static constexpr double MESSAGE_ALPHA = 0.66;
    // A game service that never answers must not leave the screen covered for good.
    static constexpr std::int64_t WAITING_MESSAGE_TIMEOUT_MS = 30000;
    // Frames the closed cover waits for the device's orientation report before it opens anyway.
    static constexpr int ORIENTATION_REPORT_WAIT_FRAMES = 60;

    explicit SettingsScreen(bool isNesting = true);

    // The waiting message over the whole screen; a part already shown is not made again.
    void showGoogleMessage();
    // Removes whichever part of the waiting message is shown.
    void hideGoogleMessage();
    // After the hub has reset the profile: every switch shows the preferences as they now are,
    // and the stage's automatic orientation follows them.
    void confirmReset();

    bool isShowingGoogleMessage() const { return blocker != nullptr || googleMessage != nullptr; }
    const std::shared_ptr<platform::Sprite>& messageBlocker() const { return blocker; }
    const std::shared_ptr<platform::MovieClip>& messageClip() const { return googleMessage; }
    const std::shared_ptr<platform::Sprite>& coverFader() const { return fader; }
    int fadeDirection() const { return fadeDir; }

    void dispose() override;

private:
    std::shared_ptr<platform::DisplayObjectContainer> option(const std::string& name) const;
    std::shared_ptr<platform::DisplayObject> optionPart(const std::string& optionName,
                                                        const std::string& part) const;
    // Shows OnButton when `on`, OffButton otherwise.
    void showSwitch(const std::string& optionName, bool on);
    void showCollector(bool doubler);
    void armSwitch(const std::string& optionName, const std::string& part, bool turnsOn);
    void armWaitingButton(const std::shared_ptr<platform::DisplayObject>& button,
                          const std::string& name);
    void onSwitch(const std::string& optionName, bool turnsOn);
    void onCollector();
    void onAddedToStage();
    void onOrientationChange();
    void onFrame();
    void fixOrientation();
    // The screen's corners in the screen's own coordinates.
    void coverScreen(platform::Sprite& sprite, std::uint32_t colour, double alpha) const;

    std::shared_ptr<platform::Sprite> fader;
    int fadeDir = 0;
    // Frames the closed cover has waited for the orientation report.
    int coverWait = 0;
    bool coverClosed = false;
    std::shared_ptr<platform::Sprite> blocker;
    std::shared_ptr<platform::MovieClip> googleMessage;
    std::int64_t messageShownAt = 0;
    platform::Stage* listenedStage = nullptr;

    platform::ListenerScope frameScope;
    platform::ListenerScope stageScope;
    platform::ListenerScope orientationScope;
};

} // namespace menu
