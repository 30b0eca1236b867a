// The lantern's loops, its lighting, the lasting lit record and the light it sends.
#include "game/actors/Lantern.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/trace/Trace.h"
#include "utils/BitmapDataManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimEvent.h"
#include "vorn/utils/AudioManager.h"
#include "vorn/utils/ScaledSheet.h"

#include <utility>
#include <vector>

namespace game {

namespace {
// Gives the diver a light to tap: the first tap sets isOpen, writes the lit state into the record,
// plays the opening loop and has the actor manager broadcast the light point to the fight list.
// When the opening loop ends, the listener set in the constructor starts the active loop. A record
// that is already lit skips the tap: the sprite starts in the active loop and spawned sends the
// light again, without statistics. isOpen ties these paths together, and nothing here turns it
// back to false.
std::shared_ptr<vorn::utils::AnimBitmap> lanternSprite(const ActorParts& parts) {
    std::shared_ptr<vorn::utils::ScaledSheet> sheet = parts.sheet;
    const std::int32_t w = Lantern::CELL_WIDTH * Main::bitmapScaler;
    const std::int32_t h = Lantern::CELL_HEIGHT * Main::bitmapScaler;
    // The grid is counted in cells, four to a row.
    return platform::make<vorn::utils::AnimBitmap>(std::move(sheet), w, h, Lantern::SHEET_COLUMNS,
                                                   Lantern::SHEET_ROWS);
}
} // namespace

// The sprite is made first and handed on, so that the base class and sprite_ hold the same object.
Lantern::Lantern(const ActorParts& parts) : Lantern(parts, lanternSprite(parts)) {}

// The base takes a copy of the sprite pointer and sprite_ takes the moved one. Bases are
// initialised before members, so the pointer is still full when the base copies it.
Lantern::Lantern(const ActorParts& parts, std::shared_ptr<vorn::utils::AnimBitmap> sprite)
    : Actor(parts.def->x, parts.def->y, parts.def->rotation, parts.def->flipHoriz,
            parts.def->flipVert, parts.def->zOrder, parts.def->instanceName, parts.def->toughness,
            sprite, parts.originTile, parts.def),
      strength(parts.integer("strength")), damageClass(parts.text("damageClass").value_or("")),
      isOpen(parts.flagTrue("open")), sprite_(std::move(sprite)) {
    // Repeating a cell number holds its picture longer: cells 0, 1 and 2 fill three entries each,
    // nine in all.
    sprite_->addLoop(ANIM_IDLE, {0, 0, 0, 1, 1, 1, 2, 2, 2}, true);
    sprite_->addLoop(ANIM_OPEN, {3, 3, 4, 4}, false);
    sprite_->addLoop(ANIM_ACTIVE, {5, 5, 5, 6, 6, 6, 7, 7, 7}, true);
    // The callback captures this, so it must not outlive the lantern; it is registered with
    // listening, which dispose resets.
    sprite_->addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE,
        [this](platform::Event& event) { onLoopComplete(event); }, listening);
    sprite_->play(isOpen ? ANIM_ACTIVE : ANIM_IDLE);
}

Lantern::~Lantern() = default;

void Lantern::dispose() {
    // A second call must not hand the same sheet back twice.
    if (isDisposed) {
        return;
    }
    isDisposed = true;
    listening.reset();
    if (Game::bitmapDataMan != nullptr && sprite_->spriteSheetBitmapData()) {
        Game::bitmapDataMan->freeBMD(sprite_->spriteSheetBitmapData());
    }
    sprite_->dispose(false);
    renderObject.reset();
}

platform::Rectangle Lantern::tapBounds() const {
    // The picture's middle column without its top row: the lamp and its post.
    const double camX = Game::viewPort != nullptr ? Game::viewPort->x : 0;
    const double camY = Game::viewPort != nullptr ? Game::viewPort->y : 0;
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    // With tiles of 30 by 30 and the lantern at (100, 50) on the screen, this gives a corner at
    // (130, 80), a width of 30 and a height of 90.
    return {worldX - camX + tw, worldY - camY + th, tw, 3 * th};
}

void Lantern::spawned() {
    if (isOpen) {
        // Rebuilt lit: the creatures near it are hurt again, but it is not lit again.
        broadcastLight(false);
    }
}

// Stands in for Actor::update without calling it, so a lantern only moves its frames on.
void Lantern::update() {
    sprite_->update();
}

void Lantern::tapped() {
    if (isOpen) {
        return;
    }
    // Set before the light goes out, so a further tap returns at once and the lighting is reported
    // once.
    isOpen = true;
    if (actorDef) {
        // The record is changed along with the object, because a lantern built from it later reads
        // "open" there. The type is replaced as a whole, not added to.
        actorDef->type = LIT_TYPES;
        if (!actorDef->properties) {
            actorDef->properties = std::make_shared<TextMap>();
        }
        (*actorDef->properties)["open"] = "true";
    }
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_ACTIVATE);
    }
    sprite_->play(ANIM_OPEN);
    broadcastLight(true);
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportLanternActivated();
    }
}

void Lantern::viewed() {
    if (!isOpen && Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(utils::TutorialManager::LANTERN);
    }
}

void Lantern::broadcastLight(bool report) {
    // The light point is the position of the tile one step east and one step south of the origin
    // tile. Either link may be null, and then no light is sent.
    TileNode* east = originTile != nullptr ? originTile->leaves[TileNode::EAST] : nullptr;
    TileNode* point = east != nullptr ? east->leaves[TileNode::SOUTH] : nullptr;
    if (point == nullptr) {
        platform::trace(NO_LIGHT_POINT);
        return;
    }
    ActorManager* actors = Game::actorMan;
    if (actors == nullptr) {
        return;
    }
    // Only the actors this light takes down count: one already dying is not its kill.
    std::vector<std::pair<Actor*, std::int32_t>> before;
    before.reserve(actors->fightList.size());
    // The toughness is copied as a number, since the broadcast can lower the actor's own value.
    for (Actor* actor : actors->fightList) {
        before.emplace_back(actor, actor->toughness);
    }
    // The position is cut to whole pixels and joined by a comma: (128.7, 64.0) goes out as
    // "128,64".
    const std::string param = std::to_string(static_cast<std::int32_t>(point->pos.x)) + "," +
                              std::to_string(static_cast<std::int32_t>(point->pos.y));
    actors->broadcastEvent(this, ActorManager::BROADCAST_FLAG_FIGHT, WORLD_EVENT_LANTERNACTIVATED,
                           param);
    // A lantern rebuilt lit stops here, so its repeated light adds nothing to the statistics.
    if (!report) {
        return;
    }
    std::int32_t count = 0;
    // Toughness going from 3 to 0 counts; from 5 to 2 or from 0 to -2 does not. An affected actor
    // that was not in the list beforehand keeps wasStanding false and is not counted either.
    for (Actor* actor : actors->affectedActors) {
        bool wasStanding = false;
        for (const auto& [known, toughness] : before) {
            if (known == actor) {
                wasStanding = toughness > 0;
                break;
            }
        }
        if (wasStanding && actor->toughness <= 0) {
            ++count;
        }
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportLanternKill(count);
        Main::playerStats->reportLanternCombo(count);
    }
}

// Only the end of the opening loop leads on to the active one; events of another kind or loop
// change nothing.
void Lantern::onLoopComplete(const platform::Event& event) {
    const auto* anim = dynamic_cast<const vorn::utils::AnimEvent*>(&event);
    if (anim != nullptr && anim->loopId == ANIM_OPEN) {
        sprite_->play(ANIM_ACTIVE);
    }
}

} // namespace game
