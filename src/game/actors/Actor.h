// The base of every dive object but the diver and the tiles: what the world and the turn engine
// need of a live actor. The objects themselves give these answers their own meaning; the base
// stands still, wants nothing and answers every started intention with "complete" at once.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
}

namespace game {

class ActorDef;
class TileNode;
class TurnManagerIntention;

class Actor : public platform::EventDispatcher {
public:
    static inline const std::string COMPLETE = "complete";
    static inline const std::string TAP_TYPE_BASH = "bash";
    static inline const std::string TAP_TYPE_OPEN = "open";
    static inline const std::string TAP_TYPE_USE_KEY = "use key";
    static inline const std::string TAP_TYPE_GENERIC = "generic";

    ~Actor() override = default;

    // The intention for the coming turn, with this actor as its source.
    virtual std::shared_ptr<TurnManagerIntention> queryIntention();
    // Carries the intention out; every started intention ends in exactly one "complete".
    virtual void performIntention(const std::shared_ptr<TurnManagerIntention>& intention);
    // The tiles the object holds or is about to move into, its origin tile first.
    virtual std::vector<TileNode*> queryNextMove();
    virtual void postTurnUpdate() {}
    // The answer to the diver's tap; it acts at once.
    virtual void tapped() {}
    // The answer to the diver's shot; an object that can be shot sends "complete" when done.
    virtual void attacked() {}
    virtual std::string getTapType() { return TAP_TYPE_GENERIC; }

    // The tile the actor is in now.
    TileNode* originTile = nullptr;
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
