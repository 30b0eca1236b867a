// The saltvane program: reads the command line, opens the window or the headless run, puts the
// game on the stage and runs it.
#include "app/GameStart.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/launch/LaunchOptions.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/display/Stage.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"
#include "platform/time/FrameRate.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// The game's background colour, shown wherever nothing is drawn.
constexpr std::uint32_t BACKGROUND_COLOR = 0x4799E5;

int play(platform::LaunchOptions& options) {
    auto stage = platform::make<platform::Stage>(options.width, options.height);
    stage->setColor(BACKGROUND_COLOR);
    stage->setFrameRate(platform::DEFAULT_FRAME_RATE);
    int status = 0;
    if (options.headless) {
        platform::HeadlessBackend backend;
        backend.open(options);
        stage->setStageSize(options.width, options.height);
        platform::LaunchOptions::setCurrent(options);
        if (app::startGame(*stage, options)) {
            status = backend.run(*stage);
        } else {
            status = app::exitStatus();
        }
    } else {
        platform::SdlBackend backend;
        if (!backend.open(options)) {
            std::fputs("saltvane: no window could be opened (try --headless)\n", stderr);
            return 1;
        }
        stage->setStageSize(options.width, options.height);
        platform::LaunchOptions::setCurrent(options);
        if (app::startGame(*stage, options)) {
            status = backend.run(*stage);
        } else {
            status = app::exitStatus();
        }
    }
    app::stopGame(*stage);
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
    const std::vector<std::string> args =
        app::takeGameOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!platform::LaunchOptions::parse(args, options)) {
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
    return play(options);
}
