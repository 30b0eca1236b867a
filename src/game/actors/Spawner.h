// The common part of the invisible placeholder actors that the prefabs place: no art of their
// own but an empty display object, no toughness, no rotation, and the row they ask for.
#pragma once

#include "game/actors/Actor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace game {

class Spawner : public Actor {
public:
    Spawner(std::int32_t x, std::int32_t y, bool flipHoriz, bool flipVert, std::int32_t zOrder,
            std::optional<std::string> name, TileNode* originTile,
            std::shared_ptr<ActorDef> record);

    // A spawner holds nothing to let go of.
    void dispose() override {}

protected:
    // The tile row of the spawner's position: the depth it asks its generator for.
    std::int32_t row() const;
};

} // namespace game
