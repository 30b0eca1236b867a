// The dive's actors: builds, lists, updates and removes every live object of the dive. Until the
// actors land it keeps the world actors by instance name with their use counts, builds nothing
// itself, and anchors placed records in the tiles their pictures cover.
#pragma once

#include <cstdint>
#include <map>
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
    virtual ~ActorManager();

    // The live actor built from the record by its behaviour, shown at once in the record's
    // layer and told it has spawned; no use counting. The manager owns it. Null when the record
    // builds none (always, until actors are built).
    virtual Actor* spawnAutoActor(const std::shared_ptr<ActorDef>& record);
    // A record anchored in a tile that came into view: when a live actor carries its instance
    // name it counts one use more and the result is null; otherwise a new actor (one use) from
    // `buildActor`, or null when the record builds none.
    virtual Actor* spawnWorldActor(const std::shared_ptr<ActorDef>& def);
    // One use less for the live actor of that instance name; with none left it goes. Nothing
    // when no live actor carries the name.
    virtual void removeActor(const ActorDef& def);
    // Replaces the actor's record by a fresh copy at its current position (same instance name
    // and horizontal flip) and anchors the copy in every tile under its drawn bounds, rounded
    // out to whole tiles.
    virtual void insertActorIntoWorldData(Actor& actor);

    // The number of uses of the live world actor of that instance name (0 for none).
    int useCount(const std::string& instanceName) const;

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
    // The actor a world record builds; none until actors are built.
    virtual std::unique_ptr<Actor> buildActor(const std::shared_ptr<ActorDef>& def);

    Game* gameRef;
    Viewport* viewPort;
    Player* player;

private:
    struct WorldActor {
        std::unique_ptr<Actor> actor;
        int uses = 0;
    };
    std::map<std::string, WorldActor> worldActors;
};

} // namespace game
