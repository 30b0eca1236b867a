// The base of every dive object but the diver and the tiles. Until the actors land it holds only
// what the world reads and writes of a live actor: its record, picture, world position and the
// removal flag.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class DisplayObject;
}

namespace game {

class ActorDef;

class Actor {
public:
    virtual ~Actor() = default;

    std::shared_ptr<ActorDef> actorDef;
    // The actor's picture, a display object in its layer (screen pixels).
    std::shared_ptr<platform::DisplayObject> renderObject;
    // The registration point in world pixels.
    std::int32_t worldX = 0;
    std::int32_t worldY = 0;
    // Set to have the manager take the actor off, unlist and dispose it after its frame update.
    bool isRemove = false;
};

} // namespace game
