// The signed-in test shared by the achievement unlocks and the leaderboard scores.
#include "utils/GameServiceLink.h"

#include "platform/gameservice/GameService.h"

namespace utils {

bool GameServiceLink::signedIn() const {
    if (!service) {
        return false;
    }
    return isCloudGaming ? isCloudGaming() : service->isSignedIn();
}

} // namespace utils
