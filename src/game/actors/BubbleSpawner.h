// An invisible vent: a stream of slow scenery bubbles from the centre of its tile while any
// tile holding its record is in view. It stays in the tiles, so every return starts a fresh
// stream.
#pragma once

#include "game/actors/Spawner.h"

namespace game {

class BubbleEffect;

class BubbleSpawner : public Spawner {
public:
    // Starts the stream at once.
    BubbleSpawner(std::int32_t x, std::int32_t y, std::int32_t zOrder,
                  std::optional<std::string> name, TileNode* originTile,
                  std::shared_ptr<ActorDef> record);

    // Ends the stream; its last bubbles rise on.
    void dispose() override;

    // The stream this vent started, or null once it has been ended.
    BubbleEffect* bubbleEffectRef = nullptr;
};

} // namespace game
