// The dive's actors: builds them from their records, draws them in order on the dive's layers,
// keeps them in lists by category, moves their art with the camera, updates them, tests them
// against the diver and removes them; links them with the tiles' records; and answers the tap
// pick, sight, ray, area and broadcast questions.
#pragma once

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform

namespace vorn::utils {
class ScaledSheet;
}

namespace game {

class Actor;
class ActorDef;
class Game;
class Player;
class TileNode;
class Viewport;

// What the factory hands a behaviour's class: the record, its tile and the art made for it.
struct ActorParts {
    std::shared_ptr<ActorDef> def;
    TileNode* originTile = nullptr;
    std::shared_ptr<platform::DisplayObject> art;
    // For the kinds drawn from a shared sprite sheet (their `art` is then none): the sheet from
    // the dive's bitmap cache, which the actor hands back when it goes.
    std::shared_ptr<vorn::utils::ScaledSheet> sheet = nullptr;
    // The four property forms.
    bool flagTrue(const std::string& key) const;
    bool flagYes(const std::string& key) const;
    std::int32_t integer(const std::string& key) const;
    std::optional<std::string> text(const std::string& key) const;
};

class ActorManager {
public:
    static inline const std::string TAP_RESPONSE_NONE = "none";
    static inline const std::string TAP_RESPONSE_TAPPED = "tapped";
    static inline const std::string TAP_RESPONSE_ATTACKED = "attacked";
    static constexpr unsigned PLAYER_POS_LEFT = 1;
    static constexpr unsigned PLAYER_POS_RIGHT = 2;
    static constexpr unsigned PLAYER_POS_ABOVE = 4;
    static constexpr unsigned PLAYER_POS_BELOW = 8;
    static constexpr int BROADCAST_FLAG_ACTIVE = 1;
    static constexpr int BROADCAST_FLAG_SCREEN = 2;
    static constexpr int BROADCAST_FLAG_TAP = 4;
    static constexpr int BROADCAST_FLAG_UPDATE = 8;
    static constexpr int BROADCAST_FLAG_COLLIDE = 16;
    static constexpr int BROADCAST_FLAG_FIGHT = 32;

    // How the art of a behaviour is made.
    enum class ArtKind { NewClip, NewPicture, SharedSheet, SharedPicture, None };
    using Maker = std::function<std::shared_ptr<Actor>(const ActorParts&)>;
    // The 26 behaviour words with their art; a word's class fills its slot when it lands.
    static bool isBehaviour(const std::string& word);
    static void setMaker(const std::string& behaviour, Maker maker);
    static void clearMaker(const std::string& behaviour);

    // The push limit of the move with collisions: a quarter tile, at least 1.
    static inline std::int32_t maxCollisionResponse = 1;

    ActorManager(Game* gameRef = nullptr, Viewport* viewPort = nullptr, Player* player = nullptr);
    virtual ~ActorManager();

    // A record of a tile that came into view: a use more for the live actor of its instance
    // name, else a new actor drawn, listed and spawned; none when the record builds none.
    virtual Actor* spawnWorldActor(const std::shared_ptr<ActorDef>& def);
    // An actor no tile offers, drawn ("Foreground" unless the record says otherwise), placed on
    // the screen at once, listed and spawned.
    virtual Actor* spawnAutoActor(const std::shared_ptr<ActorDef>& record);
    // One use less for the live actor of the record's instance name; taken off at once when none
    // are left or when forced. Nothing for a name no live actor bears.
    virtual void removeActor(const ActorDef& def, bool forceImmediateRemoval = false);
    // One frame: screen positions, updates, collisions, then the marked actors go.
    virtual void update();
    // Writes the actor back into the tiles and marks it when its art is beyond the sleep
    // distance around the camera.
    bool isSleep(Actor& actor);
    virtual void insertActorIntoWorldData(Actor& actor);
    void deleteFromWorldData(Actor& actor);
    virtual void tileDestroyed(TileNode* tile);
    virtual void pauseAll();
    virtual void resumeAll();
    virtual void dispose();

    // What lies under the screen point: "attacked", "tapped" or "none"; sets the target.
    virtual std::string tapAt(double x, double y);
    // Where the straight line first leaves open water; sets `blockingTile`.
    platform::Point castRay(std::int32_t startX, std::int32_t startY, std::int32_t endX,
                            std::int32_t endY);
    // True when a ray between the tiles' centres is neither blocked nor left the grid.
    virtual bool isLineOfSight(TileNode* tileA, TileNode* tileB);
    bool actorCanSeePlayer(const Actor& actor, std::int32_t viewAngle, std::int32_t viewCone,
                           std::int32_t viewRange);
    bool isPlayerInTile(const TileNode* tile) const;
    bool isPlayerInArea(const std::vector<TileNode*>& tiles) const;
    bool isPlayerNeighbour(const TileNode* tile) const;
    TileNode* getPlayerTile() const;
    unsigned getPlayerRelativePos(const platform::Point& point) const;
    std::int32_t distanceToPlayer(const platform::Point& point) const;
    std::vector<Actor*> getActorsInTiles(const std::vector<TileNode*>& tiles);
    TileNode* nearestTileToPlayer(const std::vector<TileNode*>& tiles, bool ignoreSolid = true);
    TileNode* furthestTileFromPlayer(const std::vector<TileNode*>& tiles, bool ignoreSolid = true);
    void broadcastEvent(Actor* sourceActor, int recipientType, const std::string& eventType,
                        const std::optional<std::string>& param = std::nullopt);
    // The press ends: no target any more.
    void clearTarget();

    // The number of uses of the live actor of that instance name (0 for none).
    int useCount(const std::string& instanceName) const;
    const std::vector<std::shared_ptr<Actor>>& actors() const { return activeList; }

    // The actor picked by the last tap that picked one, held weakly so that a removed actor is
    // never reached, and its tile at the latest tap.
    std::weak_ptr<Actor> targetActor;
    TileNode* targetActorNode = nullptr;
    TileNode* blockingTile = nullptr;
    // A ray that met no tile: neither clear nor named.
    bool rayLeftGrid = false;
    std::vector<Actor*> affectedActors;

    std::vector<Actor*> screenList;
    std::vector<Actor*> tapList;
    std::vector<Actor*> updateList;
    std::vector<Actor*> collideList;
    std::vector<Actor*> fightList;
    std::int32_t sleepDistance = 0;
    std::int32_t minActorBounds = 0;
    platform::Rectangle tapHotArea;

protected:
    Game* gameRef;
    Viewport* viewPort;
    Player* player;

private:
    std::shared_ptr<Actor> createActor(const std::shared_ptr<ActorDef>& def);
    platform::Sprite* layerOf(const std::string& word) const;
    void placeArt(Actor& actor, const std::string& layer);
    // A new actor for the record, which becomes its record when its class kept none.
    std::shared_ptr<Actor> build(const std::shared_ptr<ActorDef>& def);
    // Listed, then told it is spawned; what leaves the lists meanwhile lives until it returns.
    Actor* bringIn(const std::shared_ptr<Actor>& actor);
    void list(const std::shared_ptr<Actor>& actor);
    void takeOff(size_t activeIndex, bool keepOrder);
    platform::Point playerTileCentre() const;
    // The nearest tile to the diver, or the furthest, of those not solid when so asked.
    TileNode* pickTile(const std::vector<TileNode*>& tiles, bool ignoreSolid, bool nearest) const;

    std::vector<std::shared_ptr<Actor>> activeList;
    // Actors that left the lists during a spawn; kept until the spawn returns.
    std::vector<std::shared_ptr<Actor>> leaving;
    int spawnDepth = 0;
};

} // namespace game
