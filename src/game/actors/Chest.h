// A chest of the dive: a treasure chest, a locked chest or a clam, drawn by its own clip. A tap
// opens it, unlocks it with a key or bashes it; blasts break it. Its opening spills floating
// loot (a clam gives up its pearl), and whatever happens is written into its record so that a
// chest rebuilt from the tiles comes back open or with its damage.
#pragma once

#include "game/actors/Actor.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace game {

struct ActorParts;

class Chest : public Actor {
public:
    static constexpr std::int32_t GRACE_TIME = 60;
    static constexpr std::int32_t MIN_BASH_DAMAGE = 1;
    static constexpr std::int32_t MAX_BASH_DAMAGE = 3;
    static constexpr std::int32_t BUBBLE_BURST_WIDTH = 280;

    // Labels, parts and clip events the chest's art provides.
    static inline const std::string LABEL_CLOSED = "Closed";
    static inline const std::string LABEL_OPEN = "Open";
    static inline const std::string LABEL_POP_OPEN = "PopOpen";
    static inline const std::string LABEL_BASH = "Bash";
    static inline const std::string LABEL_GOLD = "Gold";
    static inline const std::string PART_SPAWN_POINT = "SpawnPoint";
    static inline const std::string PART_TAP_BOUNDS = "TapBounds";
    static inline const std::string PART_OPEN_ANIM = "OpenAnim";
    static inline const std::string PART_PEARL_HOLDER = "PearlHolder";
    static inline const std::string EVENT_OPENED = "Opened";
    static inline const std::string EVENT_BASH_ANIM_DONE = "Bash anim done";
    static inline const std::string EVENT_SPAWN_LOOT = "Spawn loot";
    static inline const std::string EVENT_SPAWN_BUBBLES = "Spawn bubbles";

    static inline const std::string OPEN_NORMAL = "Chest normal open";
    static inline const std::string OPEN_LOCKED = "Chest locked open";
    static inline const std::string OPEN_BASHED = "Chest locked bash";
    // The record's note that the opening's loot has not come out yet: a chest taken off
    // mid-opening spills when it is rebuilt.
    static inline const std::string PROPERTY_LOOT_DUE = "lootDue";

    Chest(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz, bool flipVert,
          std::int32_t zOrder, std::optional<std::string> name, std::int32_t toughness,
          std::shared_ptr<platform::MovieClip> renderObject, TileNode* originTile, bool isLocked,
          bool isOpen, std::optional<std::string> lootType, std::int32_t spawnMin,
          std::int32_t spawnMax, std::shared_ptr<ActorDef> worldDataRef);
    static std::shared_ptr<Actor> make(const ActorParts& parts);

    void dispose() override;
    void pause() override;
    void resume() override;
    void update() override;
    void tapped() override;
    std::optional<std::string> type() const override { return std::string("Chest"); }
    bool isTapResponse() const override { return !isOpen || graceTimer > 0; }
    std::string getTapType() override;
    std::vector<TileNode*> getAreaOccupied(TileNode* newOrigin = nullptr) override;
    platform::Rectangle tapBounds() const override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;
    void viewed() override;
    void spawned() override;

    bool isClam() const;
    const std::shared_ptr<platform::MovieClip>& clip() const { return clip_; }

    bool isOpen = false;
    bool isLocked = false;
    std::optional<std::string> lootType;
    std::int32_t spawnMin = 0;
    std::int32_t spawnMax = 0;
    bool isSpawnedOpen = false;
    std::shared_ptr<ActorDef> spawnItemDef;
    std::int32_t graceTimer = 0;
    bool isClipPlaying = false;

private:
    void onChildAdded(platform::DisplayObject& part);
    void onOpenAnim() { isClipPlaying = false; }
    void onBashAnimDone() { isClipPlaying = false; }
    void onSpawnLoot();
    void onSpawnBubbles();
    TileNode* getAnchorTile() const;

    void open(bool byTap);
    void playSegment(const std::string& label);
    void writeToughness();
    void spill();
    std::int32_t row() const;
    platform::Point spawnPoint() const;

    std::shared_ptr<platform::MovieClip> clip_;
    platform::ListenerScope clipListeners;
};

} // namespace game
