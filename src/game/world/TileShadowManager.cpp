// Tile shadows: the code rule, and an overlay bitmap per call over one picture per code.
#include "game/world/TileShadowManager.h"

#include "Main.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/trace/Trace.h"

namespace game {

namespace {

// A missing neighbour counts as open, so the edge of the grid casts no shadow.
bool solid(const TileNode* tile) {
    return tile && tile->isSolid;
}

// Passing null through lets two steps be chained without a check between them.
const TileNode* link(const TileNode* tile, int side) {
    return tile ? tile->leaves[side] : nullptr;
}

// A diagonal is rock when the tile at the end of either path to it is.
bool diagonal(const TileNode& tile, int first, int second) {
    // Trying both orders finds the corner even where one side has no link: the north-west tile is
    // reached as north's west or as west's north.
    return solid(link(link(&tile, first), second)) || solid(link(link(&tile, second), first));
}

constexpr std::uint32_t PLACEHOLDER_COLOUR = 0xFFFF00FF;

} // namespace

// Letters come before digits, each in a fixed order, so equal surroundings give the same string,
// which serves as both cache key and art name. Rock to the north, east and south-west gives "AB4":
// the first three corners each touch a solid side and are skipped.
std::string TileShadowManager::shadowCode(const TileNode& tile) {
    if (tile.isSolid) {
        return {};
    }
    const bool n = solid(tile.leaves[TileNode::NORTH]);
    const bool e = solid(tile.leaves[TileNode::EAST]);
    const bool s = solid(tile.leaves[TileNode::SOUTH]);
    const bool w = solid(tile.leaves[TileNode::WEST]);
    std::string code;
    if (n) {
        code += 'A';
    }
    if (e) {
        code += 'B';
    }
    if (s) {
        code += 'C';
    }
    if (w) {
        code += 'D';
    }
    // A corner beside a solid side is covered by that side's shadow.
    if (!n && !w && diagonal(tile, TileNode::NORTH, TileNode::WEST)) {
        code += '1';
    }
    if (!n && !e && diagonal(tile, TileNode::NORTH, TileNode::EAST)) {
        code += '2';
    }
    if (!e && !s && diagonal(tile, TileNode::EAST, TileNode::SOUTH)) {
        code += '3';
    }
    if (!s && !w && diagonal(tile, TileNode::SOUTH, TileNode::WEST)) {
        code += '4';
    }
    return code;
}

// The returned reference stays valid as more codes are added, because a std::map does not move its
// elements.
const std::shared_ptr<platform::BitmapData>& TileShadowManager::picture(const std::string& code) {
    auto found = pictures.find(code);
    if (found != pictures.end()) {
        return found->second;
    }
    const std::string name = ART_PREFIX + code;
    std::shared_ptr<platform::BitmapData> image;
    std::shared_ptr<platform::DisplayObject> art;
    if (!missingArt.count(name) && platform::assets().has(name)) {
        art = platform::assets().create(name);
    }
    if (art) {
        image = std::make_shared<platform::BitmapData>(ART_SIZE, ART_SIZE, true, 0);
        image->draw(*art);
    } else {
        if (missingArt.insert(name).second) {
            platform::trace("Shadow art not found:", name);
        }
        // The placeholder is cached under the code like real art, so later calls for it return
        // early and do not search the library again.
        image =
            std::make_shared<platform::BitmapData>(ART_SIZE, ART_SIZE, true, PLACEHOLDER_COLOUR);
    }
    return pictures.emplace(code, std::move(image)).first->second;
}

std::shared_ptr<platform::Bitmap> TileShadowManager::spawnShadowForTile(const TileNode& tile) {
    const std::string code = shadowCode(tile);
    if (code.empty()) {
        return nullptr;
    }
    // Only the picture is shared. Smoothing and scale are set on the new bitmap, so they do not
    // affect other shadows with the same code.
    auto bitmap = platform::make<platform::Bitmap>(picture(code));
    bitmap->setSmoothing(true);
    bitmap->setScaleX(Main::mcScaler);
    bitmap->setScaleY(Main::mcScaler);
    return bitmap;
}

} // namespace game
