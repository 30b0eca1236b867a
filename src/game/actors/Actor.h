// The base of every dive object but the diver and the tiles: position, art, anchor tile, record,
// toughness and drawing order, a base answer for everything the turn engine, the manager, the
// diver and the dive ask, and the shared hit wobble, red flash, first sight, use count and move
// with collisions. The base stands still, wants nothing and completes every intention at once.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Rectangle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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

    static inline const std::string DIR_UP = "up";
    static inline const std::string DIR_DOWN = "down";
    static inline const std::string DIR_LEFT = "left";
    static inline const std::string DIR_RIGHT = "right";
    static inline const std::string DIR_NEUTRAL = "neutral";
    static inline const std::string WORLD_EVENT_CREATUREATTACKED = "creature attacked";
    static inline const std::string WORLD_EVENT_LANTERNACTIVATED = "lantern activated";
    static constexpr std::array<std::int32_t, 7> WOBBLE_SEQUENCE = {12, -12, 9, -6, 6, -3, 3};

    // An actor with no art, tile or record (for doubles in tests).
    Actor() = default;
    // Places the art at the screen position of (x, y), rotates it and mirrors it on each flipped
    // axis; the use count starts at 1.
    Actor(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz, bool flipVert,
          std::int32_t zOrder, std::optional<std::string> name, std::int32_t toughness,
          std::shared_ptr<platform::DisplayObject> renderObject, TileNode* originTile,
          std::shared_ptr<ActorDef> actorDef);
    ~Actor() override = default;

    virtual void dispose();
    // The intention for the coming turn, with this actor as its source.
    virtual std::shared_ptr<TurnManagerIntention> queryIntention();
    // Carries the intention out; every started intention ends in exactly one "complete".
    virtual void performIntention(const std::shared_ptr<TurnManagerIntention>& intention);

    std::int32_t screenX() const { return screenX_; }
    std::int32_t screenY() const { return screenY_; }
    virtual void setScreenX(std::int32_t value);
    virtual void setScreenY(std::int32_t value);

    virtual std::string direction() const { return DIR_NEUTRAL; }
    // The kind word ("shark", "Chest"); none for the base.
    virtual std::optional<std::string> type() const { return std::nullopt; }
    virtual bool isAgro() const { return false; }
    // The art's bounds on the screen.
    virtual platform::Rectangle tapBounds() const;
    // The art's bounds in its layer.
    virtual platform::Rectangle collisionBounds() const;
    // The tiles the object holds or is about to move into, its origin tile first.
    virtual std::vector<TileNode*> queryNextMove();
    virtual std::vector<TileNode*> getAreaOccupied(TileNode* newOrigin = nullptr);

    virtual void pause();
    virtual void resume();
    virtual void wobble();
    virtual void flash();
    // Once, after the manager drew and listed the actor.
    virtual void spawned() {}
    // Steps the wobble, then the flash.
    virtual void update();
    // The answer to the diver's tap; it acts at once.
    virtual void tapped() {}
    virtual bool isTapResponse() const { return false; }
    virtual std::string getTapType() { return TAP_TYPE_GENERIC; }
    // The answer to the diver's shot; an object that can be shot sends "complete" when done.
    virtual void attacked() {}
    virtual void damageResponse(std::int32_t strength, const std::string& damageClass) {
        (void)strength;
        (void)damageClass;
    }
    virtual bool isAttackResponse() const { return false; }
    virtual void collided() {}
    virtual void postTurnUpdate() {}
    virtual void floorDestroyed() {}
    // Once in the actor's life, when its registration point first enters the screen's middle.
    virtual void viewed() {}
    virtual void incUseCount() { ++refCount; }
    // One use less; true while some remain.
    virtual bool decUseCount() { return --refCount > 0; }
    virtual void worldEvent(Actor* sourceActor, const std::string& eventType,
                            const std::optional<std::string>& param = std::nullopt) {
        (void)sourceActor;
        (void)eventType;
        (void)param;
    }

    // The point that a record written back into the tiles holds: the one this actor's class
    // builds it from on the same pixel. The base builds its art's registration point there.
    virtual platform::Point recordPoint() const {
        return {static_cast<double>(worldX), static_cast<double>(worldY)};
    }

    int useCount() const { return refCount; }
    bool wobbling() const { return isWobbling; }

    // The tile the actor is in now.
    TileNode* originTile = nullptr;
    std::shared_ptr<ActorDef> actorDef;
    // The registration point in world pixels.
    std::int32_t worldX = 0;
    std::int32_t worldY = 0;
    double rotation = 0;
    bool flipHoriz = false;
    bool flipVert = false;
    std::int32_t zOrder = 0;
    std::optional<std::string> name;
    std::int32_t toughness = 0;
    // The actor's picture, a display object in its layer (screen pixels).
    std::shared_ptr<platform::DisplayObject> renderObject;
    // Set to have the manager take the actor off, unlist and dispose it after its frame update.
    bool isRemove = false;

protected:
    bool isTileOccupied(TileNode* tile) const;
    bool isValidTile(TileNode* tile) const;
    bool canEnterTileArea(const std::vector<TileNode*>& tiles) const;
    // Moves towards the world point, pushed out of the blocking cells around the anchor tile;
    // true when a cell blocked the move.
    bool moveWithCollisions(std::int32_t moveToX, std::int32_t moveToY);
    void attackResponseDone();

    std::int32_t animOffsetX = 0;
    std::int32_t animOffsetY = 0;
    bool isPaused = false;
    bool isWobbling = false;
    bool isViewed = false;

private:
    void testViewed();

    std::int32_t screenX_ = 0;
    std::int32_t screenY_ = 0;
    std::int32_t wobbleProgress = 0;
    bool isFlashing = false;
    std::int32_t flashProgress = 0;
    int refCount = 1;
    static inline platform::ColorTransform flashColour{};
};

} // namespace game
