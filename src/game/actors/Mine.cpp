// The mine's placement on its anchor tile, its three triggers, the fuse and the blast.
#include "game/actors/Mine.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Blast.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/world/TileNode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "utils/BitmapDataManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AudioManager.h"
#include "vorn/utils/ScaledSheet.h"

#include <utility>

namespace game {

namespace {
// Takes an explosive from idle through its fuse to a single blast. A touch, a harpoon and a
// damaging blow all end in setOff, which shows the effect and starts the wobble; update waits for
// the wobble to end, strikes the blast from the origin tile and marks the mine for removal.
// isHitAnim covers the fuse and isExploded the time after it, and together they keep the mine from
// going off twice. spawned sets originTile to the tile under the picture, which the tap area and
// the blast then use.
std::shared_ptr<vorn::utils::ScaledSheet> sheetOf(const ActorParts& parts) {
    return parts.sheet;
}

std::shared_ptr<vorn::utils::AnimBitmap>
mineSprite(const std::shared_ptr<vorn::utils::ScaledSheet>& sheet) {
    const std::int32_t cell = Mine::CELL_WIDTH * Main::bitmapScaler;
    // Without a sheet the cell is one tile high, so the grid still has a height.
    const std::int32_t height = sheet ? sheet->height() : Main::tileHeight;
    // The grid is counted in cells: 8 to a row, one row.
    return platform::make<vorn::utils::AnimBitmap>(sheet, cell, height, Mine::SHEET_COLUMNS, 1);
}

std::vector<std::int32_t> idleFrames() {
    std::vector<std::int32_t> frames;
    frames.reserve(Mine::SHEET_COLUMNS * Mine::IDLE_FRAME_HOLD);
    for (std::int32_t f = 0; f < Mine::SHEET_COLUMNS; ++f) {
        // Puts each frame in as a run: a hold of 3 would give 0, 0, 0, 1, 1, 1 and so on.
        frames.insert(frames.end(), Mine::IDLE_FRAME_HOLD, f);
    }
    return frames;
}

double cameraX() {
    return Game::viewPort != nullptr ? Game::viewPort->x : 0;
}

double cameraY() {
    return Game::viewPort != nullptr ? Game::viewPort->y : 0;
}
} // namespace

Mine::Mine(const ActorParts& parts) : Mine(parts, mineSprite(sheetOf(parts)), sheetOf(parts)) {}

Mine::Mine(const ActorParts& parts, std::shared_ptr<vorn::utils::AnimBitmap> sprite,
           std::shared_ptr<vorn::utils::ScaledSheet> sheet)
    // Never mirrored, whatever the placement says.
    : Actor(parts.def->x, parts.def->y, parts.def->rotation, false, false, parts.def->zOrder,
            parts.def->instanceName, parts.def->toughness, sprite, parts.originTile, parts.def),
      strength(parts.integer("strength")),
      // A missing dice text rolls as nothing: the blast deals its strength alone.
      damageClass(parts.text("damageClass").value_or("")), sprite_(std::move(sprite)),
      sheet(std::move(sheet)) {
    // The width of one cell, not of the whole sheet; getAnchorTile and spawned both centre the
    // mine by it.
    pictureWidth = CELL_WIDTH * Main::bitmapScaler;
    sprite_->addLoop(ANIM_IDLE, idleFrames(), true);
    setAnimState(ANIMSTATE_IDLE);
}

Mine::~Mine() = default;

void Mine::dispose() {
    if (isDisposed) {
        return;
    }
    isDisposed = true;
    if (Game::bitmapDataMan != nullptr && sprite_->spriteSheetBitmapData()) {
        Game::bitmapDataMan->freeBMD(sprite_->spriteSheetBitmapData());
    }
    sheet.reset();
    sprite_->dispose(false);
}

// The tap area is the anchor tile, so it stays still while the picture shakes. Without a tile it
// is an empty rectangle.
platform::Rectangle Mine::tapBounds() const {
    if (originTile == nullptr) {
        return {};
    }
    return {originTile->pos.x - cameraX(), originTile->pos.y - cameraY(),
            static_cast<double>(Main::tileWidth), static_cast<double>(Main::tileHeight)};
}

platform::Rectangle Mine::collisionBounds() const {
    // The middle of the anchor tile, shaking with the picture.
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    // With tiles of 40 by 40 and the picture at (100, 60), this is a square of 20 at (110, 70).
    return {renderObject->x() + tw / 4, renderObject->y() + th / 4, tw / 2, th / 2};
}

// Walks from the origin tile along the neighbour links, first sideways and then up or down, to the
// tile that holds the middle of the picture's top tile row.
TileNode* Mine::getAnchorTile() const {
    TileNode* tile = originTile;
    if (tile == nullptr) {
        return nullptr;
    }
    const double px = worldX + pictureWidth / 2.0;
    const double py = worldY + Main::tileHeight / 2.0;
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    // The far edge belongs to the next tile. With tiles 40 wide, a start at 80 and px at 125, the
    // test 125 >= 120 leads one step east, to the tile at 120.
    while (px < tile->pos.x || px >= tile->pos.x + tw) {
        TileNode* next = tile->leaves[px < tile->pos.x ? TileNode::WEST : TileNode::EAST];
        // Where the links end, the last tile reached is kept, so the result is null only when
        // there was no origin tile.
        if (next == nullptr) {
            break;
        }
        tile = next;
    }
    while (py < tile->pos.y || py >= tile->pos.y + th) {
        TileNode* next = tile->leaves[py < tile->pos.y ? TileNode::NORTH : TileNode::SOUTH];
        if (next == nullptr) {
            break;
        }
        tile = next;
    }
    return tile;
}

void Mine::spawned() {
    if (Game::actorMan != nullptr) {
        // While the mine lives its tiles no longer offer it.
        Game::actorMan->deleteFromWorldData(*this);
    }
    TileNode* anchor = getAnchorTile();
    if (anchor == nullptr) {
        return;
    }
    originTile = anchor;
    const auto cx = static_cast<std::int32_t>(anchor->pos.x + Main::tileWidth / 2.0);
    const auto cy = static_cast<std::int32_t>(anchor->pos.y + Main::tileHeight / 2.0);
    // Centres the picture across the tile and lines up their tops. For a tile of 40 by 40 at (80,
    // 40) and a picture 60 wide, the centre is (100, 60) and the mine goes to (70, 40).
    worldX = static_cast<std::int32_t>(cx - pictureWidth / 2.0);
    worldY = static_cast<std::int32_t>(cy - Main::tileHeight / 2.0);
    setScreenX(static_cast<std::int32_t>(worldX - cameraX()));
    setScreenY(static_cast<std::int32_t>(worldY - cameraY()));
}

void Mine::setAnimState(std::int32_t state) {
    if (state == ANIMSTATE_IDLE) {
        sprite_->play(ANIM_IDLE);
    }
}

void Mine::setOff() {
    // A further trigger during the fuse or after the blast neither restarts the wobble nor repeats
    // the sound.
    if (isHitAnim || isExploded) {
        return;
    }
    if (Game::vfxMan != nullptr) {
        Game::vfxMan->spawnEffect<MineExplodeEffect>(Game::foreground, worldX, worldY)
            ->burst(worldX, worldY);
    }
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_EXPLOSION);
    }
    // The wobble is the fuse: no damage is dealt here, and update holds the blast back until it
    // ends.
    flash();
    wobble();
    isHitAnim = true;
}

void Mine::attacked() {
    if (isRemove || isHitAnim || isExploded) {
        // A mine already set off or on its way out answers the harpoon at once, so that the
        // harpoon does not wait for it.
        attackResponseDone();
        return;
    }
    setOff();
    // Leaves the answer to update, which gives it after the blast or when the mine goes to sleep.
    isPlayerHit = true;
}

void Mine::collided() {
    setOff();
}

void Mine::damageResponse(std::int32_t, const std::string&) {
    // Any blow sets a mine off, whatever its strength.
    setOff();
}

void Mine::viewed() {
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(utils::TutorialManager::MINES);
    }
}

void Mine::update() {
    if (Game::actorMan != nullptr && Game::actorMan->isSleep(*this)) {
        // Back in the tiles unexploded; a harpoon waiting on it must not wait for ever.
        if (isPlayerHit) {
            isPlayerHit = false;
            attackResponseDone();
        }
        return;
    }
    sprite_->update();
    Actor::update();
    // Passes only when the mine has been set off and its wobble is over.
    if (!isHitAnim || wobbling()) {
        return;
    }
    isRemove = true;
    isHitAnim = false;
    if (!isExploded) {
        // Set before the strike, so that a blow reaching this mine from its own blast finds setOff
        // closed.
        isExploded = true;
        Blast::strike(*this, originTile, strength, damageClass);
        if (Main::playerStats != nullptr) {
            Main::playerStats->reportMineDetonated();
        }
    }
    // Comes after the strike, so the harpoon is answered once the blast has been dealt. The flag
    // is cleared first so that one hit gets one answer.
    if (isPlayerHit) {
        isPlayerHit = false;
        attackResponseDone();
    }
}

} // namespace game
