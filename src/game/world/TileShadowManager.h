// Chooses the shadow overlay of an open tile from the solidity of its eight surroundings: letters
// for the solid sides, digits for the corners where only the diagonal is rock.
#pragma once

#include <memory>
#include <set>
#include <string>

namespace platform {
class Bitmap;
} // namespace platform

namespace game {

class TileNode;

class TileShadowManager {
public:
    static constexpr const char* ART_PREFIX = "ShadowTile";
    // The art is drawn at four times the tile art: one tile is this many units.
    static constexpr int ART_SIZE = 124;

    // "A".."D" for the solid north, east, south and west sides, then "1".."4" for the north-west,
    // north-east, south-east and south-west corners; empty when the tile needs no shadow.
    static std::string shadowCode(const TileNode& tile);

    // A new bitmap at (0, 0) scaled by the clip scale, owned by the caller; null for no shadow.
    std::shared_ptr<platform::Bitmap> spawnShadowForTile(const TileNode& tile);

private:
    std::set<std::string> missingArt; // traced once each
};

} // namespace game
