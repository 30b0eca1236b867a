// Chooses the shadow overlay of an open tile from the solidity of its eight surroundings: letters
// for the solid sides, digits for the corners where only the diagonal is rock.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {
class Bitmap;
class BitmapData;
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
    // Its picture is shared by every shadow of the same code and must not be changed or freed:
    // a mined tile's neighbours take new shadows every time, and drawing each anew cost the
    // dive's turns a fifth of their time.
    std::shared_ptr<platform::Bitmap> spawnShadowForTile(const TileNode& tile);

private:
    // The picture of one shadow code, drawn on its first use.
    const std::shared_ptr<platform::BitmapData>& picture(const std::string& code);

    std::set<std::string> missingArt;                                      // traced once each
    std::map<std::string, std::shared_ptr<platform::BitmapData>> pictures; // by code
};

} // namespace game
