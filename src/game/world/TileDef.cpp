// The drawing record of one tile on screen.
#include "game/world/TileDef.h"

#include "game/dive/Game.h"
#include "game/world/TileNode.h"
#include "game/world/TilePoolManager.h"
#include "game/world/TileShadowManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"

namespace game {

// Keeps one tile's image and shadow in step with its node. The node holds the id, type and
// position: the getters read through to it, and updateTileId() writes a new id and type back. The
// constructor expects the image to stand in its container already, because applyShadow() takes the
// container from the image's parent. When a tile breaks, showMinedState() swaps the image, tints
// the new one and renews the shadow.
TileDef::TileDef(std::shared_ptr<platform::Bitmap> bitmap, TileNode* nodeRef)
    : bitmap(std::move(bitmap)), nodeRef(nodeRef) {
    if (id() != EMPTY_TILE) {
        refreshColorTransform();
        if (!nodeRef->isSolid) {
            applyShadow();
        }
    }
}

std::int32_t TileDef::id() const {
    return nodeRef->id;
}
std::int32_t TileDef::type() const {
    return nodeRef->type;
}
std::int32_t TileDef::worldX() const {
    return static_cast<std::int32_t>(nodeRef->pos.x);
}
std::int32_t TileDef::worldY() const {
    return static_cast<std::int32_t>(nodeRef->pos.y);
}
bool TileDef::isSolid() const {
    return nodeRef->isSolid;
}
const std::array<TileNode*, 4>& TileDef::leaves() const {
    return nodeRef->leaves;
}
const std::optional<std::vector<std::shared_ptr<ActorDef>>>& TileDef::actorList() const {
    return nodeRef->actorList;
}
bool TileDef::isDestroyed() const {
    return nodeRef->wasDestroyed;
}
void TileDef::setIsDestroyed(bool value) {
    nodeRef->wasDestroyed = value;
}

void TileDef::showMinedState() {
    if (id() == EMPTY_TILE) {
        return;
    }
    // The swap comes first: it replaces the bitmap, so a tint or shadow put on before it would go
    // with the image handed back to the pool.
    updateTileId(nodeRef->minedId, true);
    refreshColorTransform();
    applyShadow();
}

void TileDef::refreshColorTransform() {
    if (id() != EMPTY_TILE && nodeRef->colorTransform && bitmap) {
        bitmap->setColorTransform(*nodeRef->colorTransform);
    }
}

void TileDef::applyShadow() {
    platform::DisplayObjectContainer* container = bitmap ? bitmap->parent() : nullptr;
    if (shadow) {
        if (platform::DisplayObjectContainer* holder = shadow->parent()) {
            holder->removeChild(shadow.get());
        }
        // The picture is the shadow manager's, shared with every shadow of the same code.
        shadow.reset();
    }
    if (!Game::shadowMan) {
        return;
    }
    shadow = Game::shadowMan->spawnShadowForTile(*nodeRef);
    if (shadow && bitmap) {
        shadow->setX(bitmap->x());
        shadow->setY(bitmap->y());
        if (container) {
            container->addChild(shadow);
        }
    }
}

void TileDef::updateTileId(std::int32_t newId, bool removeOre) {
    platform::DisplayObjectContainer* container = bitmap ? bitmap->parent() : nullptr;
    std::int32_t newType = nodeRef->type;
    // Types above TILE_TYPE_BOTTOM drop by three, so the first one above it becomes the type two
    // below it. Types up to and including it are kept.
    if (removeOre && newType > TilePoolManager::TILE_TYPE_BOTTOM) {
        newType -= 3;
    }
    TilePoolManager* pool = Game::tilePoolMan;
    if (bitmap) {
        const double x = bitmap->x();
        const double y = bitmap->y();
        if (container) {
            container->removeChild(bitmap.get());
        }
        // The old image goes back under the id and type it was drawn with, which is why the node
        // takes the new ones only at the end.
        if (pool) {
            pool->freeTile(nodeRef->id, nodeRef->type, bitmap);
        }
        bitmap = pool ? pool->spawnTile(newId, newType) : nullptr;
        if (bitmap) {
            bitmap->setX(x);
            bitmap->setY(y);
            if (container) {
                container->addChildAt(bitmap, 0);
            }
        }
    }
    nodeRef->id = newId;
    nodeRef->type = newType;
}

} // namespace game
