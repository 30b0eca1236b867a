// The dive's actors: builds, lists, updates and removes every live object of the dive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class Actor;
class ActorDef;
class Game;
class Player;
class TileNode;
class Viewport;

class ActorManager {
public:
    ActorManager(Game* gameRef = nullptr, Viewport* viewPort = nullptr, Player* player = nullptr);
    virtual ~ActorManager() = default;

    // The live actor built from the record by its behaviour, shown at once in the record's
    // layer and told it has spawned; no use counting. The manager owns it. Null when the record
    // builds none, and always null until actors are built.
    virtual Actor* spawnAutoActor(const std::shared_ptr<ActorDef>& record);

    // The dive's calls on every actor; nothing to call them on until the actors land.
    virtual void pauseAll() {}
    virtual void resumeAll() {}
    // One frame of every actor.
    virtual void update() {}
    // The objects anchored above a broken tile lose their floor.
    virtual void tileDestroyed(TileNode* tile) { (void)tile; }
    virtual void dispose() {}

    // What lies under the screen point: "attacked", "tapped" or "none"; sets the target. Until
    // the actors land nothing is ever under a press.
    virtual std::string tapAt(double x, double y);
    // True when no solid tile lies on the straight line between the two tiles' centres.
    virtual bool isLineOfSight(TileNode* tileA, TileNode* tileB) const;
    // The press ends: no target any more.
    void clearTarget();

    // The actor picked by the last tap, held weakly so that a removed actor is never reached,
    // and its tile at that moment.
    std::weak_ptr<Actor> targetActor;
    TileNode* targetActorNode = nullptr;

protected:
    Game* gameRef;
    Viewport* viewPort;
    Player* player;
};

} // namespace game
