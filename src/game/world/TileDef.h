// The drawing record of one tile on screen: its image from the tile pool, its shadow, and the
// mined look put on when the tile breaks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Bitmap;
}

namespace game {

class ActorDef;
class TileNode;

class TileDef {
public:
    static constexpr std::int32_t EMPTY_TILE = -1;

    // For a tile with an id: tints the image with the tile's mined tint when it has one, and
    // gives a mined (open) tile its shadow. The image must already stand in its container.
    TileDef(std::shared_ptr<platform::Bitmap> bitmap, TileNode* nodeRef);

    std::shared_ptr<platform::Bitmap> bitmap;
    TileNode* nodeRef;
    std::shared_ptr<platform::Bitmap> shadow;

    std::int32_t id() const;
    std::int32_t type() const;
    std::int32_t worldX() const;
    std::int32_t worldY() const;
    bool isSolid() const;
    const std::array<TileNode*, 4>& leaves() const;
    const std::optional<std::vector<std::shared_ptr<ActorDef>>>& actorList() const;
    // The tile's just-broken mark.
    bool isDestroyed() const;
    void setIsDestroyed(bool value);

    bool matchesNode(const TileNode* node) const { return nodeRef == node; }
    // The look of the tile's mined id, without ore, tinted, with a fresh shadow.
    void showMinedState();
    void refreshColorTransform();
    // A fresh shadow from the tile's surroundings, on top of the container; the old one goes.
    void applyShadow();
    // Swaps the image for one of `id` (the plain shape when `removeOre`), at the bottom of the
    // same container; the tile takes the id and shape.
    void updateTileId(std::int32_t id, bool removeOre = false);
};

} // namespace game
