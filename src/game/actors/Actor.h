// The base of every dive object but the diver and the tiles. Only what the world needs of it so
// far: an actor the manager hands back can be asked what it is.
#pragma once

namespace game {

class Actor {
public:
    virtual ~Actor() = default;
};

} // namespace game
