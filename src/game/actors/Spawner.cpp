// The invisible placeholder actors' common part.
#include "game/actors/Spawner.h"

#include "Main.h"
#include "platform/display/Sprite.h"

namespace game {

// Passes a placement on to the actor base with rotation and toughness fixed at zero and a bare
// sprite to show, and turns the world height into a tile row.
Spawner::Spawner(std::int32_t x, std::int32_t y, bool flipHoriz, bool flipVert, std::int32_t zOrder,
                 std::optional<std::string> name, TileNode* originTile,
                 std::shared_ptr<ActorDef> record)
    : Actor(x, y, 0, flipHoriz, flipVert, zOrder, std::move(name), 0,
            platform::make<platform::Sprite>(), originTile, std::move(record)) {}

// Integer division drops the remainder: with tiles 40 high, worldY 130 gives row 3. A tile height
// of zero gives row 0 instead of a division by zero.
std::int32_t Spawner::row() const {
    return Main::tileHeight > 0 ? worldY / Main::tileHeight : 0;
}

} // namespace game
