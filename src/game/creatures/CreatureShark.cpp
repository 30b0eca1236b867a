// The shark: its eight-tile body, noticing, patrol, the hunt with bites and bashes, the lunge,
// the bash's strike and its death with loot and the surprise achievement.
#include "game/creatures/CreatureShark.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/FloatingLoot.h"
#include "game/actors/LootManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/random/Random.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimEvent.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Steers a body four tiles wide and two high whose origin is its upper left tile. While
// patrolling, chooseIntention swims on or turns; once the diver is noticed it bites, bashes, turns
// or closes in. A bash is spread over time: chooseIntention stores its tiles in bashTilesList,
// performOther stores the target and starts the loop, and at the loop's end bashTiles strikes them
// and starts the glide. The list and targetNode must therefore stay as they are until that loop
// ends. Death runs through defeated, which settles the achievement and drops the loot.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// Repeats each frame so that it stays for several steps: {19, 20} with 3 steps gives 19, 19, 19,
// 20, 20, 20.
std::vector<std::int32_t> held(std::initializer_list<std::int32_t> frames, std::int32_t steps) {
    std::vector<std::int32_t> cells;
    for (std::int32_t f : frames) {
        cells.insert(cells.end(), static_cast<size_t>(steps), f);
    }
    return cells;
}

// Both ends are included: 0 to 9 held for 7 steps makes 70 cells. A last below first gives an
// empty list.
std::vector<std::int32_t> heldRange(std::int32_t first, std::int32_t last, std::int32_t steps) {
    std::vector<std::int32_t> cells;
    for (std::int32_t f = first; f <= last; ++f) {
        cells.insert(cells.end(), static_cast<size_t>(steps), f);
    }
    return cells;
}

// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
double rounded(double value) {
    return std::floor(value + 0.5);
}
} // namespace

CreatureShark::CreatureShark(const ActorParts& parts)
    : Swimmer(parts, Art{124, 62, 3, 12, true, -1}, SpawnRule::Corner, HitReaction::HitLoop,
              STATE_IDLE) {
    auto& bitmap = sprite();
    bitmap.addLoop(ANIM_IDLE_LEFT, heldRange(0, 9, 7), true);
    bitmap.addLoop(ANIM_SWIM_LEFT, heldRange(10, 17, 3), true);
    bitmap.addLoop(ANIM_TURN_RIGHT, heldRange(27, 34, 3));
    bitmap.addLoop(ANIM_ATTACK_NORMAL_LEFT, held({19, 20, 21, 22, 23, 19}, 3));
    bitmap.addLoop(ANIM_BASH_LEFT, held({19, 24, 25, 22, 23, 19}, 3));
    std::vector<std::int32_t> hit = held({19}, 3);
    // 3 + 15 = 18 cells, as long as the bite and bash loops with 6 * 3, so lunge can divide the
    // step of all three by the same LUNGE_STEP.
    hit.insert(hit.end(), 15, 18);
    bitmap.addLoop(ANIM_HIT_LEFT, hit);
    bitmap.addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE,
        [this](platform::Event& event) { onLoopComplete(event); }, listening);
    setAnimState(STATE_IDLE, true);
    behaviourState = BEHAVIOURSTATE_PATROLLING;
}

// --- body ----------------------------------------------------------------------------------------

TileNode* CreatureShark::tileAt(std::int32_t column, std::int32_t row) const {
    // Walks one neighbour at a time, first along the row and then along the column, with east and
    // south positive. tileAt(-1, 1) goes one west, then one south. The walk stops at a missing
    // tile and returns null, so callers must expect it.
    TileNode* tile = originTile;
    for (std::int32_t i = 0; i < std::abs(column) && tile != nullptr; ++i) {
        tile = neighbour(tile, column > 0 ? E : W);
    }
    for (std::int32_t i = 0; i < std::abs(row) && tile != nullptr; ++i) {
        tile = neighbour(tile, row > 0 ? S : N);
    }
    return tile;
}

std::vector<TileNode*> CreatureShark::getAreaOccupied(TileNode* newOrigin) {
    TileNode* o = newOrigin != nullptr ? newOrigin : originTile;
    std::vector<TileNode*> body;
    // Upper row first, then the lower one, each from west to east. A row stops where the tiles
    // end, so the body can hold fewer than eight tiles but no null.
    for (TileNode* start : {o, neighbour(o, S)}) {
        TileNode* tile = start;
        for (int i = 0; i < 4 && tile != nullptr; ++i) {
            body.push_back(tile);
            tile = neighbour(tile, E);
        }
    }
    return body;
}

bool CreatureShark::isDiverIn(TileNode* tile) const {
    return tile != nullptr && Game::actorMan != nullptr && Game::actorMan->isPlayerInTile(tile);
}

// --- looks -------------------------------------------------------------------------------------

void CreatureShark::showLook(const std::string& state) {
    if (state == STATE_SWIM) {
        sprite().play(ANIM_SWIM_LEFT);
    } else if (state == STATE_TURN) {
        sprite().play(ANIM_TURN_RIGHT);
    } else if (state == STATE_ATTACK) {
        sprite().play(ANIM_ATTACK_NORMAL_LEFT);
    } else if (state == STATE_BASH) {
        sprite().play(ANIM_BASH_LEFT);
    } else if (state == STATE_HIT) {
        sprite().play(ANIM_HIT_LEFT);
    } else {
        sprite().play(ANIM_IDLE_LEFT);
    }
}

void CreatureShark::onLoopComplete(platform::Event& event) {
    const auto& loop = static_cast<vorn::utils::AnimEvent&>(event);
    switch (loop.loopId) {
    case ANIM_TURN_RIGHT:
        turnEnd();
        break;
    case ANIM_ATTACK_NORMAL_LEFT:
        biteEnded();
        break;
    case ANIM_BASH_LEFT:
        // Idle is forced first to leave the bash look; bashTiles then asks for the swim without
        // force.
        setAnimState(STATE_IDLE, true);
        bashTiles(bashTilesList);
        break;
    case ANIM_HIT_LEFT:
        hitLoopEnded();
        break;
    default:
        break;
    }
}

void CreatureShark::showDeadLook() {
    sprite().setFrame(ANIM_DEAD_LEFT);
}

// Shifts the picture, not the body, during a strike or a hit. The step picks one of six offsets,
// with later steps held at index 5, and the sign is reversed when it faces right. In other states,
// or with no step, the offset returns to 0.
void CreatureShark::lunge() {
    std::int32_t offset = 0;
    const std::int32_t step = sprite().step();
    if (step >= 0) {
        const auto index = static_cast<size_t>(std::min<std::int32_t>(step / LUNGE_STEP, 5));
        if (animState == STATE_ATTACK || animState == STATE_BASH) {
            offset = STRIKE_OFFSETS[index];
        } else if (animState == STATE_HIT) {
            offset = HIT_OFFSETS[index];
        }
    }
    animOffsetX = dir > 0 ? -offset : offset;
    setScreenX(screenX());
}

void CreatureShark::update() {
    if (sleepTest()) {
        return;
    }
    // The loop advances before lunge so that the offset fits the step now shown. Both come before
    // glide, whose early return would leave them out.
    advanceSprite();
    lunge();
    bob();
    if (glide()) {
        return;
    }
    Actor::update();
}

// --- the turn ----------------------------------------------------------------------------------

std::shared_ptr<TurnManagerIntention> CreatureShark::chooseIntention() {
    // Column of the tiles just beyond the nose, counted from the origin; ahead0 is in the upper
    // row and ahead1 in the lower. Either is null where the map ends.
    const std::int32_t ahead = aheadColumn();
    TileNode* ahead0 = tileAt(ahead, 0);
    TileNode* ahead1 = tileAt(ahead, 1);
    const auto none = [this] { return intention(TurnManagerIntention::NONE); };
    if (behaviourState == BEHAVIOURSTATE_PATROLLING) {
        bool seen = lookForDiver();
        if (!seen && ahead0 != nullptr) {
            // Just ahead of its nose, a row above or below it counts as well, on either facing.
            TileNode* below = ahead1;
            seen = isDiverIn(ahead0) || isDiverIn(tileAt(ahead, -1)) || isDiverIn(below) ||
                   (below != nullptr && isDiverIn(neighbour(below, S)));
            if (seen) {
                setBehaviourState(BEHAVIOURSTATE_HUNTING);
            }
        }
    }
    // Read again because the look above may have begun the hunt, which then goes on below in the
    // same turn.
    if (behaviourState == BEHAVIOURSTATE_PATROLLING) {
        if (actionPoints < stats_.moveCost) {
            return none();
        }
        // Both rows must be free for the body to pass. The step leaves the points alone, so it
        // swims on each turn; a blocked way sets them to 0.
        if (canEnterTileArea({ahead0, ahead1})) {
            return intention(TurnManagerIntention::MOVE, tileAt(dir > 0 ? 1 : -1, 0));
        }
        actionPoints = 0;
        const std::int32_t behindNose = dir > 0 ? 2 : 1;
        return canEnterTileArea({tileAt(behindNose, 0), tileAt(behindNose, 1)})
                   ? intention(TurnManagerIntention::TURN_AROUND)
                   : none();
    }

    // Up to twelve tiles count as within reach: the body's eight, the two ahead, and one above and
    // one below those. Missing neighbours may enter the list, since isDiverIn answers false for
    // null.
    std::vector<TileNode*> body = getAreaOccupied();
    std::vector<TileNode*> strikeZone = body;
    if (ahead0 != nullptr) {
        strikeZone.push_back(ahead0);
        strikeZone.push_back(neighbour(ahead0, N));
    }
    if (ahead1 != nullptr) {
        strikeZone.push_back(ahead1);
        strikeZone.push_back(neighbour(ahead1, S));
    }
    const bool blocked =
        (ahead0 != nullptr && ahead0->isSolid) || (ahead1 != nullptr && ahead1->isSolid);
    bool inStrikeZone = false;
    for (TileNode* tile : strikeZone) {
        inStrikeZone = inStrikeZone || isDiverIn(tile);
    }
    if (inStrikeZone) {
        // With the diver in reach but too few points it waits and saves up, rather than moving.
        if (actionPoints < stats_.attackCost) {
            return none();
        }
        actionPoints = 0;
        if (blocked) {
            // Kept in a member because the strike falls at the end of the bash loop. Null entries
            // do no harm, as bashTiles skips them. With no target tile in the intention,
            // performOther leaves targetNode alone.
            bashTilesList = body;
            bashTilesList.push_back(ahead0);
            bashTilesList.push_back(ahead1);
            return intention(TurnManagerIntention::MINE);
        }
        return intention(TurnManagerIntention::ATTACK);
    }

    TileNode* diver = Game::actorMan != nullptr ? Game::actorMan->getPlayerTile() : nullptr;
    if (diver != nullptr && originTile != nullptr) {
        // The diver's centre is measured against the body's edges. With tiles 31 wide and left at
        // 310, right is 434; facing left, a diver tile at 434 has its centre at 449.5 and lies
        // behind. A diver above or below the body does not.
        const double diverX = diver->pos.x + Main::tileWidth / 2.0;
        const double left = originTile->pos.x;
        const double right = left + 4.0 * Main::tileWidth;
        const bool behind = dir > 0 ? diverX < left : diverX > right;
        if (behind) {
            if (actionPoints < stats_.moveCost) {
                return none();
            }
            actionPoints = 0;
            return intention(TurnManagerIntention::TURN_AROUND);
        }
    }

    if (actionPoints < stats_.moveCost || Game::actorMan == nullptr) {
        return none();
    }
    // It may stay, go straight ahead, or go ahead and one row up or down. It never backs away
    // without turning.
    std::vector<TileNode*> candidates{originTile};
    if (TileNode* step = tileAt(dir > 0 ? 1 : -1, 0)) {
        candidates.push_back(step);
        candidates.push_back(neighbour(step, N));
        candidates.push_back(neighbour(step, S));
    }
    // The two tiles ahead are struck in any bash on the way. A straight step has them in its new
    // body too, so they are then listed twice.
    bashTilesList = {ahead0, ahead1};
    TileNode* best = Game::actorMan->nearestTileToPlayer(candidates);
    if (best == nullptr) {
        return none();
    }
    // No step forward brings it nearer, so it turns instead.
    if (best == originTile) {
        return intention(TurnManagerIntention::TURN_AROUND);
    }
    actionPoints = 0;
    const std::vector<TileNode*> newBody = getAreaOccupied(best);
    // A hunting shark does not avoid rock: one solid tile anywhere in the new body turns the step
    // into a bash with the same target.
    const bool rock =
        std::any_of(newBody.begin(), newBody.end(), [](TileNode* t) { return t->isSolid; });
    if (rock) {
        bashTilesList.insert(bashTilesList.end(), newBody.begin(), newBody.end());
        return intention(TurnManagerIntention::MINE, best);
    }
    return intention(TurnManagerIntention::MOVE, best);
}

void CreatureShark::performOther(const std::shared_ptr<TurnManagerIntention>& chosen) {
    if (chosen->type == TurnManagerIntention::ATTACK) {
        // A bite that does damage rules out the achievement in defeated.
        if (bite() > 0) {
            hasHitPlayer = true;
        }
        return;
    }
    if (chosen->type == TurnManagerIntention::MINE) {
        // Remembered now and used at the end of the loop, when bashTiles starts the glide towards
        // it.
        if (chosen->targetTile != nullptr) {
            targetNode = chosen->targetTile;
        }
        setAnimState(STATE_BASH, true);
        return;
    }
    Swimmer::performOther(chosen);
}

// --- the strike ----------------------------------------------------------------------------------

void CreatureShark::bashTiles(const std::vector<TileNode*>& tileList) {
    // For each tile the rock breaks first and then the diver is hurt; the other actors follow
    // once, from the list of tiles without nulls. The glide starts last, when the way has been
    // cleared.
    std::vector<TileNode*> struck;
    bool broke = false;
    auto self = std::static_pointer_cast<Actor>(shared_from_this());
    for (TileNode* tile : tileList) {
        if (tile == nullptr) {
            continue;
        }
        struck.push_back(tile);
        if (tile->isSolid) {
            tile->destroy();
            broke = true;
        }
        // Each listed tile the diver is in or next to hurts him, a tile listed twice twice.
        if (Game::actorMan != nullptr && Game::combatMan != nullptr &&
            (Game::actorMan->isPlayerInTile(tile) || Game::actorMan->isPlayerNeighbour(tile))) {
            Game::combatMan->applyPlayerDamage(self, stats_.strength, stats_.damageClass);
        }
    }
    // Told once after the loop, however many tiles broke.
    if (broke && Game::tileLayer1 != nullptr) {
        Game::tileLayer1->viewportMoved();
    }
    if (Game::actorMan != nullptr) {
        for (Actor* actor : Game::actorMan->getActorsInTiles(struck)) {
            if (actor != this) {
                actor->damageResponse(stats_.strength, stats_.damageClass);
            }
        }
    }
    // A bash in place has no target, so it glides to its own tile and ends in a glide like a bash
    // with a step.
    if (targetNode == nullptr) {
        targetNode = originTile;
    }
    setAnimState(STATE_SWIM);
    isMovingToTarget = true;
    isReachedNodeYet = false;
}

// --- harpoon and death ---------------------------------------------------------------------------

void CreatureShark::attacked() {
    // A shark already being removed takes no further hit but still reports COMPLETE.
    if (isRemove) {
        dispatchEvent(COMPLETE);
        return;
    }
    // The buffs count for this very roll.
    if (Main::inventory != nullptr && Main::gameModule != nullptr &&
        Main::inventory->activeShipPerk() ==
            std::optional<std::string>(utils::InventoryManager::SHIP_PERK_SHARKBUFFS)) {
        Main::gameModule->activateBuffs();
    }
    Creature::attacked();
}

void CreatureShark::defeated() {
    // The achievement goes to 100 at once if no bite has hurt the diver; the loot falls either
    // way.
    if (!hasHitPlayer && Main::achievementMan != nullptr) {
        Main::achievementMan->setAchievementProgress(
            Main::achievementMan->getIdByName(utils::AchievementManager::LINK_SHARK_SURPRISE), 100);
    }
    dropLoot();
}

void CreatureShark::dropLoot() {
    // With uniform() from 0 to 1 this gives 1 to 3 drops: 0.1 gives 1, 0.5 gives 2 and 0.8 gives
    // 3. The middle count comes up about half the time.
    const auto count = static_cast<std::int32_t>(1 + rounded(platform::random().uniform() * 2));
    if (Game::lootMan == nullptr || Game::actorMan == nullptr) {
        return;
    }
    // The loot is generated for the tile row of the picture's top edge but dropped at the
    // picture's centre.
    const auto row = static_cast<std::int32_t>(worldY / Main::tileHeight);
    const std::int32_t x = worldX + pictureWidth() / 2;
    const std::int32_t y = worldY + pictureHeight() / 2;
    for (std::int32_t i = 0; i < count; ++i) {
        std::shared_ptr<ActorDef> record = Game::lootMan->generate(stats_.lootType, row);
        // A draw without a record is skipped and not repeated, so fewer than count may fall.
        if (!record) {
            continue;
        }
        // Each drop gets its own instance name, so two drops never share an identity.
        record->instanceName = FloatingLoot::uniqueInstanceName(record->defName);
        record->x = x;
        record->y = y;
        Actor* spawned = Game::actorMan->spawnAutoActor(record);
        // Only floating loot gets a push; a failed or different spawn gives null here and is left
        // as it is.
        if (auto* loot = dynamic_cast<FloatingLoot*>(spawned)) {
            // Whole numbers from -10 to 10 across and from -6 to -2 down: a draw of 0.25 gives 5 -
            // 10 = -5 for vx, and one of 0.25 gives -2 - 1 = -3 for vy.
            const double vx = rounded(platform::random().uniform() * 20) - 10;
            const double vy = -2 - rounded(platform::random().uniform() * 4);
            loot->impulse(vx, vy);
        }
    }
}

} // namespace game
