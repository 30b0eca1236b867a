// The display root and the base of the hub: it opens the settings store, sets up the display,
// hands over to the hub through its hooks, and runs the screens: the current screen, the one
// leaving, the single pop-up slot and the stack of the names below the current screen.
//
// Every screen and pop-up event of the six relayed types reaches the application's own
// listeners as a fresh ScreenEvent; "Screen out" first ends a screen that is still leaving.
#pragma once

#include "platform/display/MovieClip.h"
#include "platform/events/EventDispatcher.h"
#include "vorn/framework/SaveSettings.h"
#include "vorn/framework/ScreenRegistry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::framework {

class Screen;

class Application : public platform::MovieClip {
public:
    static inline const std::string SETTINGS_NAME = "Settings";

    // Opens the store "Settings" in the user data folder.
    Application();
    // Runs over a store opened by the caller (another folder, a test's).
    explicit Application(std::unique_ptr<SaveSettings> store);
    ~Application() override;

    // Creates the screen registered as `screenName` and shows it at once, on top. Nesting pushes
    // the current name on the stack (even none); going back pops one entry. The pop-up and the
    // current screen are disposed without "Screen out"; a leaving screen is left alone.
    void gotoScreen(const std::string& screenName, bool isNesting = true);
    // Lets the current screen animate out and shows the next one `delay` frames later (at once
    // when there is no current screen or the delay is 0 or less).
    void transitionToScreen(const std::string& screenName, bool isNesting = true, int delay = 0);
    // Shows a pop-up in the single slot, silently disposing the one there.
    void showPopUp(const std::string& popUpName);
    // Disposes the pop-up at once; it raises nothing.
    void clearPopUps();
    // Disposes the current screen and the pop-up and forgets the stack. A leaving screen
    // finishes its animation and goes at the next "Screen out".
    void unloadMenu();

    const std::shared_ptr<Screen>& screen() const { return currentMenuScreen; }
    const std::shared_ptr<Screen>& popUp() const { return currentPopUp; }
    // The current screen's class name; while a delayed transition waits, the leaving one's.
    const std::optional<std::string>& currScreenName() const { return currentMenuName; }
    // The top of the stack; none when the stack is empty or its top entry is none.
    std::optional<std::string> prevScreenName() const;
    const std::vector<std::optional<std::string>>& menuStack() const { return stack; }
    const std::shared_ptr<Screen>& outMenuScreen() const { return leavingScreen; }
    // Whether a delayed transition waits, and for which screen.
    bool transitionWaiting() const { return waiting; }
    const std::string& pendingScreen() const { return pendingName; }
    int delayTimer() const { return delayFrames; }

    bool mute() const { return isMute; }
    // Silences the whole sound output (or gives it back) and writes the flag into the store.
    void setMute(bool value);

    ScreenRegistry& screenRegistry() { return registry; }
    SaveSettings& settingsStore() { return *settings; }

    // Disposes every screen and pop-up and stops the frame counting; the store's values that
    // wait out its 10 seconds are written and the last write lands. Harmless twice.
    void dispose() override;

protected:
    // The hub's start-up; called once, after the display set-up.
    virtual void entryPoint();
    // Called once, just before entryPoint, when the store reports a first run.
    virtual void onFirstRun();
    // Called on every resize of the display.
    virtual void resize();

    std::unique_ptr<SaveSettings> settings;

private:
    void onAddedToStage();
    void onEnterFrame();
    void onRelayedEvent(platform::Event& event);
    void relay(Screen& screen);
    // Stops relaying, disposes and takes the screen off the display.
    void retire(const std::shared_ptr<Screen>& screen);

    ScreenRegistry registry;
    bool isMute = false;
    std::shared_ptr<Screen> currentMenuScreen;
    std::optional<std::string> currentMenuName;
    std::vector<std::optional<std::string>> stack;
    std::shared_ptr<Screen> leavingScreen;
    std::shared_ptr<Screen> currentPopUp;

    bool waiting = false;
    int delayFrames = 0;
    std::string pendingName;
    bool pendingIsNesting = true;

    bool displaySetUp = false;
    // Between a deactivation and the next activation: the store writes at once there.
    bool inBackground = false;
    // Owner of the listeners the application puts on its screens and pop-ups.
    platform::ListenerScope relayScope;
    // Owner of the application's listeners on itself and on the stage.
    platform::ListenerScope ownScope;
};

} // namespace vorn::framework
