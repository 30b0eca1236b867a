// One weighted entry of a depth's tile list, with what the tile type gives it.
#pragma once

#include <cstdint>

namespace game {

class TileParameter {
public:
    TileParameter(std::int32_t id, std::int32_t chance, std::int32_t minedId,
                  std::uint32_t minedColour, std::int32_t toughness)
        : id(id), chance(chance), minedId(minedId), minedColour(minedColour), toughness(toughness) {
    }

    std::int32_t id;
    std::int32_t chance;
    std::int32_t minedId;
    std::uint32_t minedColour;
    std::int32_t toughness;
};

} // namespace game
