// The game's wiring on the stage: the device follows the stage, the art and sounds load, the
// sound output opens, the local game service and its overlay stand by, and the hub starts.
#include "app/GameStart.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/SoundMixer.h"
#include "platform/backend/launch/LaunchOptions.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/backend/sdldevice/SdlDeviceHooks.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/gameservice/GameServiceOverlay.h"
#include "platform/gameservice/LocalGameService.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"

#include <cstdlib>
#include <memory>

namespace app {

namespace {

struct Running {
    platform::SdlAudioOutput audioOutput;
    std::unique_ptr<platform::LocalGameService> service;
    std::unique_ptr<platform::GameServiceOverlay> overlay;
    std::shared_ptr<Main> hub;
    platform::ListenerScope deviceFeed;
};

std::unique_ptr<Running>& running() {
    static std::unique_ptr<Running> run;
    return run;
}

// A start that stopped before the hub could run (the art is missing) fails like one the hub
// stopped itself.
bool& startStopped() {
    static bool stopped = false;
    return stopped;
}

} // namespace

bool takeGameOptions(std::vector<std::string>& args, GameOptions& out) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-game-service") {
            platform::device().setGameServiceDisabled(true);
            continue;
        }
        std::string* target = nullptr;
        std::string name;
        for (const char* option : {"--open", "--dive"}) {
            if (arg == option || arg.rfind(std::string(option) + "=", 0) == 0) {
                name = option;
            }
        }
        if (name.empty()) {
            rest.push_back(arg);
            continue;
        }
        if (name == "--open") {
            target = &out.open;
        } else {
            out.dive.emplace();
            target = &*out.dive;
        }
        if (arg.size() > name.size()) {
            *target = arg.substr(name.size() + 1);
        } else if (i + 1 < args.size()) {
            *target = args[++i];
        } else {
            platform::trace("Missing value for option", name);
            return false;
        }
        if (target->empty() || target->rfind("--", 0) == 0) {
            platform::trace("Missing value for option", name);
            return false;
        }
    }
    args = std::move(rest);
    return true;
}

bool startGame(platform::Stage& stage, const platform::LaunchOptions& options,
               const GameOptions& gameOptions) {
    stopGame(stage);
    startStopped() = false;
    auto run = std::make_unique<Running>();

    if (!options.dataHome.empty()) {
        platform::setUserDataDir(options.dataHome);
    }
    // Held from before the first store opens to the end of the process (a refusal is traced
    // by the first store that opens).
    platform::LocalStore::holdFolderForLife(platform::userDataDir());

    // The device follows the stage: its size, the window's focus, the display's density.
    platform::Device& device = platform::device();
    device.setFullScreenSize(stage.stageWidth(), stage.stageHeight());
    device.setScreenSize(stage.stageWidth(), stage.stageHeight());
    device.setDensity(options.density);
    device.setActive(true);
    if (!options.headless) {
        platform::installSdlDeviceHooks(device);
    }
    // Where the game leaves the back key to the device (the splash, the title, a main menu with
    // no screen before it), the device closes the game.
    stage.backKeyDefault = [] { platform::device().quit(); };
    platform::Stage* feed = &stage;
    stage.addEventListener(
        platform::Event::RESIZE,
        [feed](platform::Event&) {
            platform::device().setScreenSize(feed->stageWidth(), feed->stageHeight());
            platform::device().setFullScreenSize(feed->stageWidth(), feed->stageHeight());
        },
        run->deviceFeed);
    stage.addEventListener(
        platform::Event::ACTIVATE, [](platform::Event&) { platform::device().setActive(true); },
        run->deviceFeed);
    stage.addEventListener(
        platform::Event::DEACTIVATE, [](platform::Event&) { platform::device().setActive(false); },
        run->deviceFeed);

    if (!platform::installedAssetsWhole()) {
        platform::trace("FATAL: the asset library could not be loaded");
        startStopped() = true;
        running() = std::move(run);
        return false;
    }
    // The library builds a symbol when it is first asked for. What the start did not need is
    // built a millisecond's worth at a time in the frames after the first, while the splash
    // plays, so that the title, the menus and the dive find their art ready.
    stage.addEventListener(
        platform::Event::EXIT_FRAME,
        [frames = 0](platform::Event&) mutable {
            if (++frames > 1 && platform::assets().unbuilt() > 0) {
                platform::assets().buildSome(1.0);
            }
        },
        run->deviceFeed);

    if (options.headless) {
        // A headless run is silent unless the caller chose a driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    platform::SdlAudioOutput::installWavDecoder();
    run->audioOutput.open(platform::SoundMixer::shared());
    platform::SoundMixer::shared().pumpOnFrames(stage);

    if (!device.gameServiceDisabled()) {
        run->service = std::make_unique<platform::LocalGameService>();
        run->overlay = std::make_unique<platform::GameServiceOverlay>(
            std::static_pointer_cast<platform::DisplayObjectContainer>(stage.sharedSelf()),
            *run->service);
        run->service->setView(run->overlay.get());
    }

    run->hub = platform::make<Main>(nullptr, run->service.get());
    run->hub->setReviewStart(gameOptions.open, gameOptions.dive);
    stage.addChild(run->hub);
    const bool started = !Main::startupFailed;
    running() = std::move(run);
    return started;
}

void stopGame(platform::Stage& stage) {
    auto& run = running();
    if (!run) {
        return;
    }
    if (run->hub) {
        if (run->hub->parent() == &stage) {
            stage.removeChild(run->hub.get());
        }
        run->hub->dispose();
    }
    if (run->overlay) {
        run->overlay->dispose();
    }
    if (run->service) {
        run->service->dispose();
    }
    run->audioOutput.close();
    run->deviceFeed.reset();
    run.reset();
}

int exitStatus() {
    return startStopped() ? 1 : Main::exitStatus();
}

} // namespace app
