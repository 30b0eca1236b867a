// Where the game takes over the stage once a backend is ready.
#pragma once

#include <string>
#include <vector>

namespace platform {
class Stage;
struct LaunchOptions;
} // namespace platform

namespace app {

// Options of the game's own that the platform's command line does not know; they are taken out
// of the arguments before the platform parses the rest. "--no-game-service" runs without the
// online game service.
std::vector<std::string> takeGameOptions(const std::vector<std::string>& args);

// Builds the game on the stage (options as the backend completed them): the device fed from
// the stage, the asset library, the sound output, the game service and the hub. False when the
// start-up could not complete (a data file or the art is missing or damaged); the program should
// then exit with exitStatus() instead of running.
bool startGame(platform::Stage& stage, const platform::LaunchOptions& options);
// Lets the game go before the stage is torn down. Harmless when nothing started.
void stopGame(platform::Stage& stage);
// The status the program ends with: non-zero after a failed start-up.
int exitStatus();

} // namespace app
