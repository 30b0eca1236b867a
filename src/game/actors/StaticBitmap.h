// A still scenery picture of the placed data: its art enlarged four times with square pixels,
// cut into slices so no bitmap grows too large, shown at the clip scale.
#pragma once

#include "game/actors/Actor.h"

#include <memory>

namespace vorn::utils {
class BitmapSlicer;
}

namespace game {

struct ActorParts;

class StaticBitmap : public Actor {
public:
    static constexpr int ENLARGEMENT = 4;

    StaticBitmap(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz, bool flipVert,
                 std::int32_t zOrder, std::optional<std::string> name, std::int32_t toughness,
                 std::shared_ptr<platform::DisplayObject> art, TileNode* originTile,
                 std::shared_ptr<ActorDef> actorDef);
    static std::shared_ptr<Actor> make(const ActorParts& parts);

    void dispose() override;

    // The slices' container (the render object until disposed).
    std::shared_ptr<vorn::utils::BitmapSlicer> slicer;
};

} // namespace game
