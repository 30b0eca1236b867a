// The dive's actors: builds, lists, updates and removes every live object of the dive.
#pragma once

#include <memory>

namespace game {

class Actor;
class ActorDef;
class Game;
class Player;
class Viewport;

class ActorManager {
public:
    ActorManager(Game* gameRef = nullptr, Viewport* viewPort = nullptr, Player* player = nullptr);
    virtual ~ActorManager() = default;

    // The live actor built from the record by its behaviour, shown at once in the record's
    // layer and told it has spawned; no use counting. The manager owns it. Null when the record
    // builds none, and always null until actors are built.
    virtual Actor* spawnAutoActor(const std::shared_ptr<ActorDef>& record);

protected:
    Game* gameRef;
    Viewport* viewPort;
    Player* player;
};

} // namespace game
