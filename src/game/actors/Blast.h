// The blast of mines, refinery cores and exploding fish: the fixed 21-tile area around a centre
// tile and one strike that breaks its rock, refreshes the tiles, hurts the actors there and the
// diver when he stands in it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

class Actor;
class TileNode;

class Blast {
public:
    static constexpr std::size_t AREA_SIZE = 21;

    // The area's tiles in their fixed order, each reached only along its own chain of links
    // from the centre; a missing link drops that tile and every later one whose chain runs
    // through it. Empty for no centre.
    static std::vector<TileNode*> area(TileNode* centre);

    // Breaks the solid tiles of the area in order, refreshes the tile layer once when one
    // broke, calls damageResponse on every other actor there (the loot just dropped among
    // them) and hurts the diver when he is inside, credited to the blaster.
    static void strike(Actor& blaster, TileNode* centre, std::int32_t strength,
                       const std::string& damageClass);
};

} // namespace game
