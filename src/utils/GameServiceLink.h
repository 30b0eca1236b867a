// How the profile services reach the online game service: the service itself and the hub's
// signed-in flag (signed in and the player loaded). Unset, nothing is ever sent.
#pragma once

#include <functional>

namespace platform {
class GameService;
}

namespace utils {

struct GameServiceLink {
    platform::GameService* service = nullptr;
    // The hub's flag; when left empty the service's own sign-in state stands in for it.
    std::function<bool()> isCloudGaming;

    bool signedIn() const;
};

} // namespace utils
