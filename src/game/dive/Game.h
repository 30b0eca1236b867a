// One dive. For now only the dive's services that the world reads, published as statics while
// a dive runs (null between dives).
#pragma once

#include <cstdint>

namespace game {

class ActorManager;
class LootManager;
class TileLayer;
class TileNode;
class Viewport;

class Game {
public:
    // The water colour of the moment, 0xRRGGBB; a breaking tile mixes it into its mined tint.
    static inline std::uint32_t bkTint = 0;
    static inline Viewport* viewPort = nullptr;
    static inline TileLayer* tileLayer1 = nullptr;
    static inline LootManager* lootMan = nullptr;
    static inline ActorManager* actorMan = nullptr;

    // The tile holding the world point, or null (also when no dive runs).
    static TileNode* getTileAt(std::int32_t x, std::int32_t y);
};

} // namespace game
