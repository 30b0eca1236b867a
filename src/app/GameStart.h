// Where the game takes over the stage once a backend is ready.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Stage;
struct LaunchOptions;
} // namespace platform

namespace app {

// Options of the game's own that the platform's command line does not know.
struct GameOptions {
    // For reviews and tests, never offered to a player: the registered screen or pop-up that
    // opens instead of the splash ("--open NAME"), and the boost of a dive to start at once
    // ("--dive BOOST").
    std::string open;
    std::optional<std::string> dive;
};

// Takes the game's own options out of the arguments before the platform parses the rest, and
// gives what is left. "--no-game-service" runs without the online game service; "--open" and
// "--dive" take their value as the next word or after "=". False, with a trace line naming the
// option, when a value is missing.
bool takeGameOptions(std::vector<std::string>& args, GameOptions& out);

// Builds the game on the stage (options as the backend completed them): the device fed from
// the stage, the asset library, the sound output, the game service and the hub. False when the
// start-up could not complete (a data file or the art is missing or damaged); the program should
// then exit with exitStatus() instead of running.
bool startGame(platform::Stage& stage, const platform::LaunchOptions& options,
               const GameOptions& gameOptions = {});
// Lets the game go before the stage is torn down. Harmless when nothing started.
void stopGame(platform::Stage& stage);
// The status the program ends with: non-zero after a failed start-up.
int exitStatus();

} // namespace app
