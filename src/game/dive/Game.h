// One dive. For now only the dive's services that the world reads, published as statics while
// a dive runs (null between dives).
#pragma once

#include <cstdint>

namespace game {

class ActorManager;
class ActorSpawnManager;
class CreatureSpawnManager;
class LootManager;
class TileLayer;
class TileNode;
class TilePoolManager;
class TileShadowManager;
class Viewport;

class Game {
public:
    // The water colour of the moment, 0xRRGGBB; a breaking tile mixes it into its mined tint.
    static inline std::uint32_t bkTint = 0;
    static inline Viewport* viewPort = nullptr;
    static inline TileLayer* tileLayer1 = nullptr;
    static inline LootManager* lootMan = nullptr;
    static inline ActorManager* actorMan = nullptr;
    static inline CreatureSpawnManager* creatureSpawnMan = nullptr;
    static inline ActorSpawnManager* actorSpawnMan = nullptr;
    static inline TileShadowManager* shadowMan = nullptr;
    static inline TilePoolManager* tilePoolMan = nullptr;

    // The tile holding the world point, or null (also when no dive runs).
    static TileNode* getTileAt(std::int32_t x, std::int32_t y);
};

} // namespace game
