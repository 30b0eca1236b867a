// The game's start-up hook. The stage arrives sized, coloured and ticking at 30 fps.
#include "app/GameStart.h"

#include "platform/backend/launch/LaunchOptions.h"
#include "platform/display/Stage.h"

namespace app {

void startGame(platform::Stage& stage, const platform::LaunchOptions& options) {
    (void)stage;
    (void)options;
}

void stopGame(platform::Stage& stage) {
    (void)stage;
}

} // namespace app
