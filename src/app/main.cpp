// The saltvane program: reads the command line, opens the window or the headless run, puts the
// game on the stage and runs it.
#include "app/GameStart.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/launch/LaunchOptions.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"
#include "platform/store/LocalStore.h"
#include "platform/time/FrameRate.h"
#include "platform/trace/Trace.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Sanitizer builds leave through the full teardown so that leaks and faults in it are still seen.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SALTVANE_CHECKED_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SALTVANE_CHECKED_EXIT 1
#endif
#endif
#ifndef SALTVANE_CHECKED_EXIT
#define SALTVANE_CHECKED_EXIT 0
#endif

namespace {
// The game's background colour, shown wherever nothing is drawn.
constexpr std::uint32_t BACKGROUND_COLOR = 0x4799E5;

// SIGINT or SIGTERM, once caught: the run stops in order at its next frame, as if the player had
// quit, so that every write the game asked for lands before the process goes.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void onStopSignal(int signal) {
    stopSignal = signal;
}

// A second signal of either kind ends the process at once, as it would have without the game's
// handler: the player who presses Ctrl-C twice means it.
void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Turns a caught signal into the game's own quit, on the frame thread.
void quitOnStopSignal(platform::Stage& stage, platform::ListenerScope& scope) {
    stage.addEventListener(
        platform::Event::ENTER_FRAME,
        [](platform::Event&) {
            if (stopSignal != 0 && !platform::device().quitRequested()) {
                platform::trace("Stopping on signal", static_cast<int>(stopSignal));
                platform::device().quit();
            }
        },
        scope);
}

// What the program needs of a backend: open (completing the options), then run the stage until
// the run ends, giving the exit status.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool open(platform::LaunchOptions& options) = 0;
    virtual int run(platform::Stage& stage) = 0;
};

class HeadlessRun : public Backend {
public:
    bool open(platform::LaunchOptions& options) override {
        // Before anything of SDL starts (the sound output), which would otherwise take the two
        // signals for an event queue that no headless run reads.
        catchStopSignals();
        backend.open(options);
        return true;
    }
    int run(platform::Stage& stage) override {
        // The game's quit ends the scripted run as it would close the window.
        platform::device().setQuitHook([this] { backend.stop(); });
        quitOnStopSignal(stage, signalScope);
        const int status = backend.run(stage);
        signalScope.reset();
        platform::device().setQuitHook(nullptr);
        return status;
    }

private:
    platform::HeadlessBackend backend;
    platform::ListenerScope signalScope;
};

// The window's SIGINT and SIGTERM are SDL's own: it turns them into the quit event of a window
// close, which ends the run the same orderly way, frames or none.
class WindowRun : public Backend {
public:
    bool open(platform::LaunchOptions& options) override {
        if (!backend.open(options)) {
            std::fputs("saltvane: no window could be opened (try --headless)\n", stderr);
            return false;
        }
        return true;
    }
    int run(platform::Stage& stage) override { return backend.run(stage); }

private:
    platform::SdlBackend backend;
};

struct BackendChoice {
    const char* name;
    std::unique_ptr<Backend> (*make)();
};
const BackendChoice BACKENDS[] = {
    {"headless", [] { return std::unique_ptr<Backend>(std::make_unique<HeadlessRun>()); }},
    {"window", [] { return std::unique_ptr<Backend>(std::make_unique<WindowRun>()); }},
};

std::unique_ptr<Backend> makeBackend(const std::string& name) {
    for (const BackendChoice& choice : BACKENDS) {
        if (name == choice.name) {
            return choice.make();
        }
    }
    return nullptr;
}

int play(platform::LaunchOptions& options, const app::GameOptions& gameOptions) {
    auto backend = makeBackend(options.headless ? "headless" : "window");
    auto stage = platform::make<platform::Stage>(options.width, options.height);
    stage->setColor(BACKGROUND_COLOR);
    stage->setFrameRate(platform::DEFAULT_FRAME_RATE);
    if (!backend || !backend->open(options)) {
        stage->dispose();
        return 1;
    }
    stage->setStageSize(options.width, options.height);
    platform::LaunchOptions::setCurrent(options);
    const int status =
        app::startGame(*stage, options, gameOptions) ? backend->run(*stage) : app::exitStatus();
    app::stopGame(*stage);
#if !SALTVANE_CHECKED_EXIT
    // Everything the player keeps is on disk once the game has stopped; tearing down the display
    // tree and the caches object by object would only delay the exit the player waits for.
    // The window and the display go back to the desktop the ordinary way first.
    backend.reset();
    platform::LocalStore::waitForWrites();
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    stage->dispose();
    return status;
}
} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit the kernel would end the program mid-write without a word; ignored,
    // the write fails with EFBIG instead and the store's own failure path keeps the old file.
    std::signal(SIGXFSZ, SIG_IGN);
    platform::LaunchOptions options;
    // The game's own options go first; the platform parses the rest.
    app::GameOptions gameOptions;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!app::takeGameOptions(args, gameOptions) ||
        !platform::LaunchOptions::parse(args, options)) {
        std::fputs(platform::LaunchOptions::usage().c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(platform::LaunchOptions::usage().c_str(), stdout);
        return 0;
    }
    if (options.seedGiven) {
        platform::random().seed(options.seed);
    }
    platform::render::install();
    return play(options, gameOptions);
}
