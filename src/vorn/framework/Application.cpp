// The application base: store, display set-up, hooks, screens, pop-ups, stack and relaying.
#include "vorn/framework/Application.h"

#include "platform/audio/SoundMixer.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"
#include "vorn/framework/Screen.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/utils/AudioEvent.h"

namespace vorn::framework {

using platform::Event;

Application::Application() : Application(std::make_unique<SaveSettings>(SETTINGS_NAME)) {}

Application::Application(std::unique_ptr<SaveSettings> store) : settings(std::move(store)) {
    if (!settings) {
        settings = std::make_unique<SaveSettings>(SETTINGS_NAME);
    }
    // Design clips raise these from their frame scripts.
    ScreenEvent::registerClipClass();
    vorn::utils::AudioEvent::registerClipClass();

    setMute(settings->mute());

    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); }, ownScope);
    // Registered now, before any screen exists, so that this counter runs ahead of every
    // screen's own frame handlers within a tick.
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onEnterFrame(); }, ownScope);
    // The store writes asked during the frame leave as one record per store, off the frame.
    addEventListener(
        Event::EXIT_FRAME, [](Event&) { platform::LocalStore::endFrame(); }, ownScope);
}

Application::~Application() = default;

void Application::onAddedToStage() {
    if (displaySetUp) {
        return;
    }
    platform::Stage* stage = this->stage();
    if (stage == nullptr) {
        return;
    }
    displaySetUp = true;
    removeEventListener(Event::ADDED_TO_STAGE, ownScope);
    // Show all of the content, top left, smooth, without the runtime's own context menu.
    stage->setScaleMode("showAll");
    stage->setAlign("TL");
    stage->setQuality("high");
    stage->setShowDefaultContextMenu(false);
    stage->addEventListener(
        Event::RESIZE, [this](Event&) { resize(); }, ownScope);
    // Sent to the background, the program may be ended without another word: the last write
    // lands first, and so does every write asked there, by the hub's own deactivation too, since
    // no frame end will come to hand it over.
    stage->addEventListener(
        Event::DEACTIVATE,
        [this](Event&) {
            inBackground = true;
            platform::LocalStore::setInBackground(true);
            platform::LocalStore::waitForWrites();
        },
        ownScope);
    stage->addEventListener(
        Event::ACTIVATE,
        [this](Event&) {
            inBackground = false;
            platform::LocalStore::setInBackground(false);
        },
        ownScope);
    if (settings->firstRun()) {
        onFirstRun();
    }
    entryPoint();
}

void Application::entryPoint() {
    platform::trace("Derived classes must override this to begin the application execution");
}

void Application::onFirstRun() {}

void Application::resize() {
    platform::trace(
        "Derrived classes should override this function and handle the resizing of their content");
}

std::optional<std::string> Application::prevScreenName() const {
    if (stack.empty()) {
        return std::nullopt;
    }
    return stack.back();
}

void Application::setMute(bool value) {
    isMute = value;
    platform::SoundMixer::shared().setVolume(value ? 0.0 : 1.0);
    settings->setMute(value);
}

void Application::relay(Screen& screen) {
    for (const std::string& type : ScreenEvent::relayedTypes()) {
        screen.addEventListener(
            type, [this](Event& event) { onRelayedEvent(event); }, relayScope);
    }
}

void Application::retire(const std::shared_ptr<Screen>& screen) {
    if (!screen) {
        return;
    }
    screen->removeListenersOf(relayScope);
    screen->dispose();
    if (screen->parent() == this) {
        removeChild(screen.get());
    }
}

void Application::onRelayedEvent(Event& event) {
    auto* screenEvent = dynamic_cast<ScreenEvent*>(&event);
    ScreenEvent copy(event.type(), screenEvent ? screenEvent->name : std::string(),
                     screenEvent ? screenEvent->param : std::string());
    if (event.type() == ScreenEvent::SCREEN_OUT && leavingScreen) {
        // Whoever closed, a screen still animating out is done: the hub hears the exit with
        // only the new screen left.
        auto leaving = std::move(leavingScreen);
        retire(leaving);
    }
    dispatchEvent(copy);
}

void Application::gotoScreen(const std::string& screenName, bool isNesting) {
    if (!registry.hasScreen(screenName)) {
        // Nothing changes: the current screen, the pop-up and the stack stay as they were.
        platform::trace("Screen class not registered:", screenName);
        return;
    }
    if (isNesting) {
        stack.push_back(currentMenuName);
    } else if (!stack.empty()) {
        stack.pop_back();
    }
    currentMenuName = screenName;

    clearPopUps();
    if (currentMenuScreen) {
        auto old = std::move(currentMenuScreen);
        retire(old);
    }

    auto created = registry.createScreen(screenName, isNesting);
    if (!created) {
        return;
    }
    // Events raised inside the constructor were heard by nobody; from here on they are relayed,
    // including those the screen raises while it is being put on the display.
    currentMenuScreen = created;
    // A run's log then reads as the route the player took.
    platform::trace("Screen shown:", screenName);
    relay(*created);
    addChild(created);
    if (currentMenuScreen != created) {
        return; // the hub moved on from inside the screen's own set-up
    }
    ScreenEvent init(ScreenEvent::SCREEN_INIT, screenName);
    dispatchEvent(init);
}

void Application::transitionToScreen(const std::string& screenName, bool isNesting, int delay) {
    if (!registry.hasScreen(screenName)) {
        // Refused before the current screen starts leaving, so the player is not left with none.
        platform::trace("Screen class not registered:", screenName);
        return;
    }
    if (!currentMenuScreen) {
        gotoScreen(screenName, isNesting);
        return;
    }
    auto leaving = std::move(currentMenuScreen);
    if (leavingScreen && leavingScreen != leaving) {
        // One outgoing slot: a screen still leaving from an earlier move ends here, so that it
        // is disposed once and raises nothing afterwards.
        auto earlier = std::move(leavingScreen);
        retire(earlier);
    }
    leavingScreen = leaving;
    leaving->transitionOut(isNesting);
    // Its buttons go dead; its in and out notices still reach the hub.
    leaving->removeEventListener(ScreenEvent::BUTTON_CLICKED, relayScope);
    leaving->removeEventListener(ScreenEvent::BUTTON_OVER, relayScope);

    if (delay <= 0) {
        gotoScreen(screenName, isNesting);
        return;
    }
    pendingName = screenName;
    pendingIsNesting = isNesting;
    delayFrames = delay;
    waiting = true;
}

void Application::onEnterFrame() {
    if (!waiting) {
        return;
    }
    --delayFrames;
    if (delayFrames > 0) {
        return;
    }
    waiting = false;
    const std::string name = pendingName;
    gotoScreen(name, pendingIsNesting);
}

void Application::showPopUp(const std::string& popUpName) {
    if (!registry.hasPopUp(popUpName)) {
        platform::trace("Screen class not registered:", popUpName);
        return;
    }
    clearPopUps();
    auto created = registry.createPopUp(popUpName);
    if (!created) {
        return;
    }
    currentPopUp = created;
    platform::trace("Pop-up shown:", popUpName);
    relay(*created);
    addChild(created);
}

void Application::clearPopUps() {
    if (currentPopUp) {
        auto popUp = std::move(currentPopUp);
        retire(popUp);
    }
}

void Application::unloadMenu() {
    stack.clear();
    currentMenuName.reset();
    clearPopUps();
    if (currentMenuScreen) {
        auto old = std::move(currentMenuScreen);
        retire(old);
    }
}

void Application::dispose() {
    if (isDisposed()) {
        return;
    }
    auto keep = sharedSelf();
    waiting = false;
    unloadMenu();
    if (leavingScreen) {
        auto leaving = std::move(leavingScreen);
        retire(leaving);
    }
    relayScope.reset();
    ownScope.reset();
    MovieClip::dispose();
    // Quitting, whichever way: the values that wait out the store's 10 seconds were asked to be
    // written too, and the last write lands before the program goes.
    settings->writeWaitingValues();
    platform::LocalStore::waitForWrites();
    if (inBackground) {
        inBackground = false;
        platform::LocalStore::setInBackground(false);
    }
}

} // namespace vorn::framework
