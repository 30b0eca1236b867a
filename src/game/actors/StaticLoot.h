// A collection item lying still where a prefab placed it (a crystal in a ruin): a tap or a
// touch collects it at once, for the collections, the finds and its coins.
#pragma once

#include "game/actors/Actor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}

namespace game {

struct ActorParts;

class StaticLoot : public Actor {
public:
    static inline const std::string CRYSTAL_ICON = "LabrynthCrystalLoot";

    // The picture's top-left at (x, y), at the clip scale, never mirrored.
    StaticLoot(std::int32_t x, std::int32_t y, double rotation, std::optional<std::string> name,
               std::int32_t toughness, std::shared_ptr<platform::BitmapData> objectBMD,
               TileNode* originTile, std::optional<std::string> typeId, std::int32_t coinValue,
               std::shared_ptr<ActorDef> actorDef);
    static std::shared_ptr<Actor> make(const ActorParts& parts);

    // The collection item a placement stands for: its record's name up to the last "_".
    static std::string iconNameOf(const std::string& recordName);

    void dispose() override;
    void tapped() override { storeLoot(); }
    bool isTapResponse() const override { return !isRemove; }
    void collided() override { storeLoot(); }
    void spawned() override;

    std::int32_t coinValue = 0;
    std::optional<std::string> typeId;

private:
    void storeLoot();

    std::shared_ptr<platform::BitmapData> picture;
};

} // namespace game
