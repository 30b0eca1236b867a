// The signed-in player of the game service, as the profile screen and slot owners show it.
#pragma once

#include <string>

namespace platform {

struct GamePlayer {
    std::string id;
    std::string displayName;

    bool operator==(const GamePlayer&) const = default;
};

} // namespace platform
