// A loot item that moves: coins, pearls, ore, collection items, bottles, records and crates. It
// sinks with drag, stops on rock (or homes in on the diver under the loot magnet) and is
// collected by a tap at once or by a touch after its second of grace.
#pragma once

#include "game/actors/Actor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class BitmapData;
}

namespace game {

struct ActorParts;

class FloatingLoot : public Actor {
public:
    static constexpr std::int64_t GRACE_TIME = 1000;
    static constexpr double GRAVITY = 0.18;
    static constexpr double DRAG = 0.95;
    static constexpr double MAX_VELOCITY = 2;
    static constexpr double MAGNET_MOVE_FACTOR = 0.1;
    static constexpr double STOP_SPEED = 0.07;
    // Between the table name and the running number of a spilled item's instance name.
    static inline const std::string INSTANCE_MARK = "#";

    // A loot with no art, tile or record (for doubles in tests).
    FloatingLoot() = default;
    // The picture is centred on (x, y) at the clip scale, never mirrored.
    FloatingLoot(std::int32_t x, std::int32_t y, double rotation, std::optional<std::string> name,
                 std::int32_t toughness, std::shared_ptr<platform::BitmapData> objectBMD,
                 TileNode* originTile, std::optional<std::string> typeId, std::int32_t coinValue,
                 std::shared_ptr<ActorDef> actorDef);
    static std::shared_ptr<Actor> make(const ActorParts& parts);

    // A name no other item of the dive bears: the table name, "#" and a running number.
    static std::string uniqueInstanceName(const std::string& tableName);
    // The loot table's entry that a record stands for: its own name when the table has it,
    // else the name cut at its last "_" (a placement's id).
    static std::string tableNameOf(const std::string& defName);

    // Sets the velocity to (x, y) art pixels a frame, scaled to the device.
    virtual void impulse(double x, double y);

    void dispose() override;
    void update() override;
    void tapped() override { storeLoot(true); }
    bool isTapResponse() const override { return !isRemove; }
    void collided() override { storeLoot(false); }
    void spawned() override;
    void viewed() override;
    // The point its picture is centred on, so that the loot is built again where it lies.
    platform::Point recordPoint() const override;

    std::optional<std::string> typeId;
    std::int32_t coinValue = 0;
    double velX = 0;
    double velY = 0;
    std::int64_t initTime = 0;
    bool isMagnetised = false;
    // What the pearl, crate and collection rules go by.
    std::string tableName;

private:
    void storeLoot(bool isTapped);
    void supply(const std::string& crate);

    std::shared_ptr<platform::BitmapData> picture;
};

} // namespace game
