// Where the game takes over the stage once a backend is ready.
#pragma once

namespace platform {
class Stage;
struct LaunchOptions;
} // namespace platform

namespace app {

// Builds the game on the stage (options as the backend completed them). Until the game's own
// start-up is wired in here, the stage stays empty in the game's background colour.
void startGame(platform::Stage& stage, const platform::LaunchOptions& options);
// Lets the game go before the stage is torn down.
void stopGame(platform::Stage& stage);

} // namespace app
