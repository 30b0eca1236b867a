// A chest: its tap, key and bash rules, blast damage, the clip's opening with its spill and
// bubbles, the hints, and the record it keeps up to date.
#include "game/actors/Chest.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/FloatingLoot.h"
#include "game/actors/LootManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileNode.h"
#include "platform/display/MovieClip.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AudioManager.h"

#include <cmath>

namespace game {

namespace {
using utils::TutorialManager;

// Carries a chest from its placing to its spill. A tap or a blast decides whether it opens, writes
// the outcome into the actor's record and starts a segment of the clip; events from the clip later
// release the loot and the bubbles. The loot-due mark joins the two halves: open() sets it and
// spill() erases it, so a chest removed in between can still pay out when it is built again.
const std::string PERK_SKELETON_KEY = "SkeletonKey";

// Halves go upwards, below zero too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double rounded(double value) {
    return std::floor(value + 0.5);
}

bool hasSkeletonKey() {
    return Main::inventory != nullptr && Main::inventory->activeShipPerk() == PERK_SKELETON_KEY;
}

std::int32_t keyCount() {
    return Main::inventory != nullptr ? Main::inventory->getSupplyCount("Key") : 0;
}

void playGroup(const std::string& group) {
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(group);
    }
}

void report(const std::string& method) {
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportChestOpened(method);
    }
}

void cancelHint(const std::string& step, int threshold) {
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->cancelStep(step, threshold);
    }
}

void hint(const std::string& step) {
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(step);
    }
}

// Zero counts as positive, so the result can be used as a factor without wiping out the scale.
double sign(double v) {
    return v < 0 ? -1 : 1;
}

// The offset to add to a position in the layer to get a world position; without a viewport the two
// are taken as equal.
platform::Point cameraOrigin() {
    return Game::viewPort ? platform::Point{Game::viewPort->x, Game::viewPort->y}
                          : platform::Point{0, 0};
}

// Without a parent the bounds are in the art's own space.
platform::Rectangle boundsInLayer(const platform::DisplayObject& art) {
    const platform::DisplayObject* space = art.parent();
    return art.getBounds(space ? space : &art);
}
} // namespace

// `isSpawnedOpen` keeps the state the chest was built with, while `isOpen` changes in play. The
// difference tells a chest opened just now, which plays and spills, from one restored already
// open.
Chest::Chest(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz, bool flipVert,
             std::int32_t zOrder, std::optional<std::string> name, std::int32_t toughness,
             std::shared_ptr<platform::MovieClip> renderObject, TileNode* originTile, bool isLocked,
             bool isOpen, std::optional<std::string> lootType, std::int32_t spawnMin,
             std::int32_t spawnMax, std::shared_ptr<ActorDef> worldDataRef)
    : Actor(x, y, rotation, flipHoriz, flipVert, zOrder, std::move(name), toughness, renderObject,
            originTile, std::move(worldDataRef)),
      isOpen(isOpen), isLocked(isLocked), lootType(std::move(lootType)), spawnMin(spawnMin),
      spawnMax(spawnMax), isSpawnedOpen(isOpen), clip_(std::move(renderObject)) {
    if (!clip_) {
        return;
    }
    // Only the sign of the old scale survives, so mirrored art stays mirrored: -0.7 with a scaler
    // of 2 becomes -2.
    clip_->setScaleX(sign(clip_->scaleX()) * Main::mcScaler);
    clip_->setScaleY(sign(clip_->scaleY()) * Main::mcScaler);
    clip_->setMouseEnabled(false);
    clip_->setMouseChildren(false);
    // The clip itself can be the target of this event as well as its parts, hence the test against
    // `clip_`.
    clip_->addEventListener(
        platform::Event::ADDED,
        [this](platform::Event& e) {
            if (auto* part = e.targetAs<platform::DisplayObject>()) {
                if (part != clip_.get()) {
                    onChildAdded(*part);
                }
            }
        },
        clipListeners);
    clip_->addEventListener(
        EVENT_OPENED, [this](platform::Event&) { onOpenAnim(); }, clipListeners);
    clip_->addEventListener(
        EVENT_BASH_ANIM_DONE, [this](platform::Event&) { onBashAnimDone(); }, clipListeners);
    clip_->addEventListener(
        EVENT_SPAWN_LOOT, [this](platform::Event&) { onSpawnLoot(); }, clipListeners);
    clip_->addEventListener(
        EVENT_SPAWN_BUBBLES, [this](platform::Event&) { onSpawnBubbles(); }, clipListeners);
    // These parts are markers: hidden from view, but still read by spawnPoint() and tapBounds().
    for (const std::string* part : {&PART_SPAWN_POINT, &PART_TAP_BOUNDS}) {
        if (auto child = clip_->getChildByName(*part)) {
            child->setVisible(false);
        }
    }
    // Comes after the listeners are in place, so that parts added by the jump to this frame reach
    // onChildAdded().
    clip_->gotoAndStop(isOpen ? LABEL_OPEN : LABEL_CLOSED);
}

// Gives null when the art is not a movie clip; `parts.def` must be set, as it is read without a
// test.
std::shared_ptr<Actor> Chest::make(const ActorParts& parts) {
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(parts.art);
    const ActorDef& def = *parts.def;
    if (!clip) {
        platform::trace("Chest art is no clip: " + def.assetClass);
        return nullptr;
    }
    return std::make_shared<Chest>(
        def.x, def.y, def.rotation, def.flipHoriz, def.flipVert, def.zOrder, def.instanceName,
        def.toughness, clip, parts.originTile, parts.flagTrue("locked"), parts.flagTrue("open"),
        parts.text("lootType"), parts.integer("spawnMin"), parts.integer("spawnMax"), parts.def);
}

// Matches part of the name, so a longer name containing "ClamChest" is a clam too.
bool Chest::isClam() const {
    return actorDef && actorDef->defName.find("ClamChest") != std::string::npos;
}

void Chest::dispose() {
    if (clip_) {
        clip_->stop();
    }
    // The handlers capture `this`, so they are let go here, since another holder may keep the clip
    // alive after the chest.
    clipListeners.reset();
    clip_.reset();
    renderObject.reset();
}

void Chest::pause() {
    if (isPaused) {
        return;
    }
    if (clip_) {
        clip_->stop();
    }
    isPaused = true;
}

void Chest::resume() {
    if (!isPaused) {
        return;
    }
    // Only a clip that had been set playing runs on; a chest at rest on its closed frame stays
    // still.
    if (clip_ && isClipPlaying) {
        clip_->play();
    }
    isPaused = false;
}

// Falls by one at each update with no floor, so it runs on below zero.
void Chest::update() {
    --graceTimer;
}

std::string Chest::getTapType() {
    if (!isLocked) {
        return TAP_TYPE_OPEN;
    }
    // The skeleton key opens every lock, so the tip says so whatever the key count.
    return hasSkeletonKey() || keyCount() > 0 ? TAP_TYPE_USE_KEY : TAP_TYPE_BASH;
}

// Puts the opening on record before any loot appears, so it outlives this object. The loot-due
// mark stays until spill() erases it. Only a tap starts the grace timer; a blast leaves it alone.
void Chest::open(bool byTap) {
    isOpen = true;
    if (byTap) {
        graceTimer = GRACE_TIME;
    }
    if (actorDef) {
        actorDef->type = ActorDef::TYPE_NAME_SCENERY;
        if (!actorDef->properties) {
            actorDef->properties = std::make_shared<TextMap>();
        }
        (*actorDef->properties)["open"] = "true";
        (*actorDef->properties)[PROPERTY_LOOT_DUE] = "true";
    }
}

// The flag tells resume() that the clip was running and has to be started again.
void Chest::playSegment(const std::string& label) {
    if (clip_) {
        clip_->gotoAndPlay(label);
    }
    isClipPlaying = true;
}

// make() reads toughness from the same record, so a chest built again keeps the damage it has
// taken.
void Chest::writeToughness() {
    if (actorDef) {
        actorDef->toughness = toughness;
    }
}

// A locked chest tries a key first and is bashed only when none is to be had; an unlocked one
// opens at the first tap.
void Chest::tapped() {
    if (isOpen) {
        return;
    }
    if (isLocked) {
        // The skeleton key is asked first and cuts the test short, so no key from the supply is
        // spent when the ship has that perk.
        const bool unlocked =
            hasSkeletonKey() || (Main::inventory != nullptr && Main::inventory->useKey());
        if (unlocked) {
            if (Main::hudMan != nullptr) {
                Main::hudMan->keyUsed();
            }
            open(true);
            playGroup("chest unlock");
            playSegment(LABEL_POP_OPEN);
            cancelHint(TutorialManager::LOCKED_CHEST_WITH_KEY, 2);
            report(OPEN_LOCKED);
            return;
        }
        // A draw is spread over the span between the two limits and rounded: with a span of 10, a
        // draw of 0.26 gives 2.6, so the minimum plus 3. The two end values come up about half as
        // often as those between.
        const auto damage = static_cast<std::int32_t>(
            MIN_BASH_DAMAGE +
            rounded(platform::random().uniform() * (MAX_BASH_DAMAGE - MIN_BASH_DAMAGE)));
        toughness -= damage;
        if (toughness <= 0) {
            open(true);
            playGroup("chest smash");
            playSegment(LABEL_POP_OPEN);
            cancelHint(TutorialManager::LOCKED_CHEST_NO_KEY, 3);
            report(OPEN_BASHED);
        } else {
            playGroup("chest thump");
            playSegment(LABEL_BASH);
        }
        // Written for both outcomes, after `toughness` has its new value.
        writeToughness();
        return;
    }
    open(true);
    playGroup("chest open");
    playSegment(LABEL_POP_OPEN);
    cancelHint(isClam() ? TutorialManager::CLAM : TutorialManager::NORMAL_CHEST, 3);
    report(OPEN_NORMAL);
}

// A blast needs no key and wears down locked and unlocked chests alike, unlike a tap, which opens
// an unlocked one outright.
void Chest::damageResponse(std::int32_t strength, const std::string& damageClass) {
    if (isOpen) {
        return;
    }
    const std::int32_t roll =
        Game::combatMan != nullptr ? Game::combatMan->diceRoll(damageClass) : 0;
    // The roll and the strength add up: toughness 10 against strength 6 and a roll of 5 ends at
    // -1, so the chest breaks open. Exactly 0 opens it too.
    toughness -= roll + strength;
    if (toughness <= 0) {
        open(false);
        playGroup("chest smash");
        playSegment(LABEL_POP_OPEN);
        // A blast that breaks an unlocked chest has opened it as a tap would have.
        report(isLocked ? OPEN_BASHED : OPEN_NORMAL);
    } else {
        playGroup("chest thump");
        playSegment(LABEL_BASH);
    }
    writeToughness();
}

void Chest::viewed() {
    if (isOpen) {
        return;
    }
    if (isLocked) {
        if (keyCount() > 0) {
            // This hint waits for a dive count of at least 3 and a player who has used no key yet;
            // otherwise a locked chest without a key at hand gives no hint.
            hint(TutorialManager::LOCKED_CHEST_WITH_KEY);
        } else if (Main::playerStats != nullptr && Main::playerStats->diveCount() > 2 &&
                   Main::playerStats->keysUsed() <= 0) {
            hint(TutorialManager::LOCKED_CHEST_GIVE_KEY);
        }
        return;
    }
    hint(isClam() ? TutorialManager::CLAM : TutorialManager::NORMAL_CHEST);
}

void Chest::spawned() {
    // The anchor is measured from the clip's bounds in its parent layer, so this belongs after the
    // clip has been placed there.
    originTile = getAnchorTile();
    // A chest taken off between its opening and its spill still owes its loot.
    if (isSpawnedOpen && actorDef && actorDef->properties &&
        actorDef->properties->count(PROPERTY_LOOT_DUE) != 0) {
        // Calls spill() directly, because onSpawnLoot() ignores a chest that was spawned open.
        spill();
    }
}

// Prefers the marker part, measured in the clip's parent layer or, without a parent, in the clip
// itself; art without the marker uses the general actor bounds.
platform::Rectangle Chest::tapBounds() const {
    if (clip_) {
        if (auto part = clip_->getChildByName(PART_TAP_BOUNDS)) {
            const platform::DisplayObject* layer = clip_->parent();
            return part->getBounds(layer ? layer : clip_.get());
        }
    }
    return Actor::tapBounds();
}

// Walks from the origin tile, link by link, to the tile under the middle of the art, first
// sideways and then up or down. A missing link ends that walk early. With tiles 50 wide and the
// origin at x 100, a middle at 170 lies past 150, so the walk goes one tile east.
TileNode* Chest::getAnchorTile() const {
    TileNode* tile = originTile;
    if (tile == nullptr || !clip_) {
        return tile;
    }
    const platform::Point cam = cameraOrigin();
    const platform::Rectangle b = boundsInLayer(*clip_);
    const double cx = b.x + b.width / 2 + cam.x;
    const double cy = b.y + b.height / 2 + cam.y;
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    while (cx < tile->pos.x && tile->leaves[TileNode::WEST] != nullptr) {
        tile = tile->leaves[TileNode::WEST];
    }
    // The left edge belongs to a tile and the right edge to its neighbour, so a middle exactly on
    // a border settles on the eastern tile. The vertical walks follow the same rule.
    while (cx >= tile->pos.x + tw && tile->leaves[TileNode::EAST] != nullptr) {
        tile = tile->leaves[TileNode::EAST];
    }
    while (cy < tile->pos.y && tile->leaves[TileNode::NORTH] != nullptr) {
        tile = tile->leaves[TileNode::NORTH];
    }
    while (cy >= tile->pos.y + th && tile->leaves[TileNode::SOUTH] != nullptr) {
        tile = tile->leaves[TileNode::SOUTH];
    }
    return tile;
}

// The origin comes first, then the west and east neighbours the art reaches into. Art that merely
// touches a tile's edge does not count, and neither do rows above or below. `newOrigin`, when
// given, replaces the stored origin.
std::vector<TileNode*> Chest::getAreaOccupied(TileNode* newOrigin) {
    TileNode* origin = newOrigin != nullptr ? newOrigin : originTile;
    std::vector<TileNode*> area;
    if (origin == nullptr) {
        return area;
    }
    area.push_back(origin);
    if (!clip_) {
        return area;
    }
    const platform::Point cam = cameraOrigin();
    const platform::Rectangle b = boundsInLayer(*clip_);
    TileNode* west = origin->leaves[TileNode::WEST];
    TileNode* east = origin->leaves[TileNode::EAST];
    if (west != nullptr && b.x + cam.x < origin->pos.x) {
        area.push_back(west);
    }
    if (east != nullptr && b.x + b.width + cam.x > origin->pos.x + Main::tileWidth) {
        area.push_back(east);
    }
    return area;
}

// Acts on parts as the clip brings them in. The pearl is chosen when its holder appears, so that
// the holder can show gold before spill() drops that very item.
void Chest::onChildAdded(platform::DisplayObject& part) {
    if (part.name() == PART_OPEN_ANIM) {
        if (isSpawnedOpen) {
            if (auto* anim = dynamic_cast<platform::MovieClip*>(&part)) {
                anim->stop();
            }
            // Keeps resume() from starting the clip of a chest that was built open.
            isClipPlaying = false;
        }
        return;
    }
    if (part.name() == PART_PEARL_HOLDER) {
        // If this gives null, spill() falls back on `lootType`.
        spawnItemDef = Game::lootMan != nullptr
                           ? Game::lootMan->generate(LootManager::LOOT_PEARL, row())
                           : nullptr;
        if (auto* holder = dynamic_cast<platform::MovieClip*>(&part)) {
            if (spawnItemDef && spawnItemDef->defName == "GoldPearlLoot") {
                holder->gotoAndStop(LABEL_GOLD);
            }
        }
    }
}

// Whole-number division: a `worldY` of 250 with tiles 100 high is row 2. A height of 0 gives row 0
// instead of a division by zero.
std::int32_t Chest::row() const {
    return Main::tileHeight > 0 ? worldY / Main::tileHeight : 0;
}

// Takes the marker from the clip's space to the screen and adds the camera to reach world units.
// Without a marker the chest's own position serves.
platform::Point Chest::spawnPoint() const {
    const platform::Point cam = cameraOrigin();
    if (clip_) {
        if (auto part = clip_->getChildByName(PART_SPAWN_POINT)) {
            const platform::Point screen = clip_->localToGlobal({part->x(), part->y()});
            return {screen.x + cam.x, screen.y + cam.y};
        }
    }
    return {static_cast<double>(worldX), static_cast<double>(worldY)};
}

// A chest built open does not pay again when its clip sends this event; spawned() settles whatever
// it still owes.
void Chest::onSpawnLoot() {
    if (isSpawnedOpen) {
        return;
    }
    spill();
}

// The mark goes before anything is spawned, and even when there is no actor manager, so the same
// loot is not owed again when the chest is rebuilt.
void Chest::spill() {
    if (actorDef && actorDef->properties) {
        actorDef->properties->erase(PROPERTY_LOOT_DUE);
    }
    if (Game::actorMan == nullptr) {
        return;
    }
    const platform::Point at = spawnPoint();
    const auto x = static_cast<std::int32_t>(at.x);
    const auto y = static_cast<std::int32_t>(at.y);
    // Name and position must be on the record before spawnAutoActor() receives it.
    auto place = [&](const std::shared_ptr<ActorDef>& record) {
        record->instanceName = FloatingLoot::uniqueInstanceName(record->defName);
        record->x = x;
        record->y = y;
        return Game::actorMan->spawnAutoActor(record);
    };
    // A pearl picked earlier is the whole spill; `lootType` and the counts are not looked at.
    if (spawnItemDef) {
        place(spawnItemDef);
        return;
    }
    if (!lootType || Game::lootMan == nullptr) {
        return;
    }
    // From 2 to 5, a draw of 0.5 gives 1.5, rounded to 2, so 4 pieces.
    const auto count = static_cast<std::int32_t>(
        spawnMin + rounded(platform::random().uniform() * (spawnMax - spawnMin)));
    // When the loot type names the small collection, the last piece is taken from it if no earlier
    // one was: with a count of 3, pieces 0 and 1 are drawn freely and piece 2 is the one that
    // makes up for it.
    const bool wantsSmall = lootType->find(LootManager::LOOT_COLLECTION_SMALL) != std::string::npos;
    bool hasSmall = false;
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<ActorDef> record =
            wantsSmall && !hasSmall && i == count - 1
                ? Game::lootMan->generate(LootManager::LOOT_COLLECTION_SMALL, row(), true)
                : Game::lootMan->generate(*lootType, row());
        // An empty result still uses up its turn, so fewer pieces than `count` may appear.
        if (!record) {
            continue;
        }
        if (record->properties && record->properties->count("lootType") != 0 &&
            record->properties->at("lootType") == LootManager::LOOT_COLLECTION_SMALL) {
            hasSmall = true;
        }
        Actor* made = place(record);
        if (auto* loot = dynamic_cast<FloatingLoot*>(made)) {
            // Sideways from -10 to 10 and vertically from -2 to -6, which is upwards because y
            // grows downwards.
            const double ix = rounded(platform::random().uniform() * 20) - 10;
            const double iy = -2 - rounded(platform::random().uniform() * 4);
            loot->impulse(ix, iy);
        }
    }
}

void Chest::onSpawnBubbles() {
    // A chest built open has had its opening already, so its clip brings no new bubbles.
    if (isSpawnedOpen || Game::vfxMan == nullptr) {
        return;
    }
    const platform::Point at = spawnPoint();
    const auto x = static_cast<std::int32_t>(at.x);
    const auto y = static_cast<std::int32_t>(at.y);
    Game::vfxMan->spawnEffect<BubbleEffect>(Game::foreground, x, y)
        ->burst(x, y, BUBBLE_BURST_WIDTH);
}

} // namespace game
