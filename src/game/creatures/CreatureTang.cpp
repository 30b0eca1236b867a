// The tang: patrol, hunt and flee, making way, the shoal call and the exploding-fish blast.
#include "game/creatures/CreatureTang.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Blast.h"
#include "game/data/ActorData.h"
#include "game/data/DataRecord.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimEvent.h"
#include "vorn/utils/AudioManager.h"

#include <cstdlib>
#include <vector>

namespace game {

namespace {
// Drives a one-tile fish through two kinds of state: behaviourState decides whether a turn
// patrols, hunts or flees, and the animation state decides what the sprite shows.
// chooseIntention() turns the mood into one intention, while update() runs each frame and settles
// a hit once gliding and wobbling are over. An attack changes the fish's own mood and is broadcast
// with its subtype, so that worldEvent() can change the mood of its kin. Under the exploding perk,
// a fatal hit ends in blast() instead of the common resolution.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// Without an inventory no perk counts as active.
bool perkActive(const std::string& perk) {
    return Main::inventory != nullptr &&
           Main::inventory->activeShipPerk() == std::optional<std::string>(perk);
}

// Tests for rock only: a missing tile is closed, but an occupied one still counts as open.
bool isOpen(const TileNode* tile) {
    return tile != nullptr && !tile->isSolid;
}

// A missing key gives 0, and so does text that does not start with a number; "12x" gives 12.
std::int32_t propertyInteger(const DataRecord& record, const std::string& key) {
    if (!record.properties) {
        return 0;
    }
    const auto found = record.properties->find(key);
    return found != record.properties->end()
               ? static_cast<std::int32_t>(std::strtol(found->second.c_str(), nullptr, 10))
               : 0;
}

std::string propertyText(const DataRecord& record, const std::string& key) {
    if (!record.properties) {
        return {};
    }
    const auto found = record.properties->find(key);
    return found != record.properties->end() ? found->second : std::string{};
}
} // namespace

CreatureTang::CreatureTang(const ActorParts& parts)
    : Swimmer(parts, Art{31, 31, 8, 5, true, 1}, SpawnRule::Centre, HitReaction::Wobble,
              STATE_IDLE),
      subType_(parts.text("subType").value_or("")),
      shoalBehaviour_(parts.text("shoalBehaviour").value_or("")),
      attackOnSight(parts.text("attackOnSight").value_or("") == "Yes") {
    auto& bitmap = sprite();
    bitmap.addLoop(ANIM_SWIM, {0, 1, 2, 3, 4, 5}, true);
    bitmap.addLoop(ANIM_TURN, {8, 9, 10, 11, 12, 13, 14, 15});
    bitmap.addLoop(ANIM_ATTACK, {16, 17, 18, 19, 20, 21, 22});
    bitmap.addLoop(ANIM_IDLE, {32, 32, 33, 33, 34, 34, 35, 35, 36, 36, 37, 37}, true);
    bitmap.addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE,
        [this](platform::Event& event) { onLoopComplete(event); }, listening);
    // Needs the loops registered above, because the idle look plays one of them.
    setAnimState(STATE_IDLE, true);
    // A fish that starts out fleeing skips the sight check in chooseIntention(), which runs only
    // while patrolling, so attackOnSight has no effect until its mood changes.
    behaviourState =
        perkActive(PERK_SCARED_FISHES) ? BEHAVIOURSTATE_FLEEING : BEHAVIOURSTATE_PATROLLING;
    // An unknown subtype is only traced. The fish still lives and acts, but type() returns nothing
    // for it.
    if (subType_ != "Tang" && subType_ != "Coralfish" && subType_ != "Bannerfish" &&
        subType_ != "Anglerfish") {
        platform::trace("Tang of an unknown kind, counted under no category: " + subType_);
    }
}

// The match is exact and case-sensitive. update() also passes this name to the player's statistics
// when the fish dies in a blast.
std::optional<std::string> CreatureTang::type() const {
    if (subType_ == "Tang") {
        return "tang";
    }
    if (subType_ == "Coralfish") {
        return "coralfish";
    }
    if (subType_ == "Bannerfish") {
        return "bannerfish";
    }
    if (subType_ == "Anglerfish") {
        return "anglerfish";
    }
    return std::nullopt;
}

// --- looks -------------------------------------------------------------------------------------

void CreatureTang::showLook(const std::string& state) {
    if (state == STATE_HIT) {
        sprite().setFrame(FRAME_HIT);
    } else if (state == STATE_SWIM) {
        sprite().play(ANIM_SWIM);
    } else if (state == STATE_TURN) {
        sprite().play(ANIM_TURN);
    } else if (state == STATE_ATTACK) {
        sprite().play(ANIM_ATTACK);
    } else {
        // Any state not named above falls back to the idle loop.
        sprite().play(ANIM_IDLE);
    }
}

void CreatureTang::onLoopComplete(platform::Event& event) {
    // The cast holds because this handler is registered for LOOP_COMPLETE alone. The end of the
    // turn or bite loop is what finishes that action; other loops need no follow-up.
    const auto& loop = static_cast<vorn::utils::AnimEvent&>(event);
    if (loop.loopId == ANIM_TURN) {
        turnEnd();
    } else if (loop.loopId == ANIM_ATTACK) {
        biteEnded();
    }
}

void CreatureTang::hitResolving(bool survives) {
    // A survivor goes back to idle here; a dying fish is left for showDeadLook().
    if (survives) {
        setAnimState(STATE_IDLE, true);
    }
}

void CreatureTang::showDeadLook() {
    sprite().setFrame(FRAME_DEAD);
}

platform::Point CreatureTang::glideOwnPoint() const {
    // Adds the same half picture as glideTargetPoint(), so the distance between the two points
    // equals the distance from worldX and worldY to the tile's position. Change both together.
    return {static_cast<double>(worldX + pictureWidth() / 2),
            static_cast<double>(worldY + pictureHeight() / 2)};
}

platform::Point CreatureTang::glideTargetPoint(const TileNode& tile) const {
    // The tile position is cut to whole pixels first, so 100.7 counts as 100.
    return {static_cast<double>(static_cast<std::int32_t>(tile.pos.x) + pictureWidth() / 2),
            static_cast<double>(static_cast<std::int32_t>(tile.pos.y) + pictureHeight() / 2)};
}

// --- the frame ---------------------------------------------------------------------------------

void CreatureTang::update() {
    if (sleepTest()) {
        return;
    }
    advanceSprite();
    bob();
    // While the glide goes on, neither Actor::update() nor the hit handling below runs, so a hit
    // taken in mid-glide waits for its end.
    if (glide()) {
        return;
    }
    Actor::update();
    if (!isHitAnim || wobbling()) {
        return;
    }
    // Survivors, and all tangs without the perk, take the common path.
    if (toughness > 0 || !perkActive(PERK_FISH_EXPLODE)) {
        resolveHit();
        return;
    }
    // A dying tang under the perk blasts instead of showing its dead cell and popping off.
    isHitAnim = false;
    isHitLoopPending = false;
    if (Main::playerStats != nullptr) {
        // This path never reaches resolveHit(), so the defeat is recorded here.
        Main::playerStats->defeatedCreature(type().value_or(""), stats_.coinValue);
    }
    // Must be set before blast(): damageResponse() ignores a fish marked for removal, so the blast
    // cannot start a new hit on the fish that caused it.
    isRemove = true;
    blast();
    dispatchEvent(COMPLETE);
}

void CreatureTang::explodeLook() {
    if (Game::vfxMan != nullptr) {
        Game::vfxMan->spawnEffect<MineExplodeEffect>(Game::foreground, worldX, worldY)
            ->burst(worldX, worldY);
    }
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_EXPLOSION);
    }
}

void CreatureTang::blast() {
    // The flag lets the blast run once per fish, however often this is called.
    if (isExploded) {
        return;
    }
    isExploded = true;
    const DataRecord* record =
        Main::actorData != nullptr ? Main::actorData->getParamsByName(BLAST_RECORD) : nullptr;
    if (record != nullptr) {
        // Properties absent from the record arrive as strength 0 and an empty damage class.
        Blast::strike(*this, originTile, propertyInteger(*record, "strength"),
                      propertyText(*record, "damageClass"));
        return;
    }
    // Without the mine's record there are no dice to roll: the rock still breaks, nobody is hurt.
    platform::trace("Exploding tang without a " + BLAST_RECORD + " record: the blast hurts nobody");
    bool broke = false;
    for (TileNode* tile : Blast::area(originTile)) {
        if (tile != nullptr && tile->isSolid) {
            tile->destroy();
            broke = true;
        }
    }
    // The layer is told once, after the whole area is done, and only if some rock really broke.
    if (broke && Game::tileLayer1 != nullptr) {
        Game::tileLayer1->viewportMoved();
    }
}

// --- hits and the shoal ------------------------------------------------------------------------

void CreatureTang::attacked() {
    // A fish already marked for removal takes no further hit and just reports COMPLETE.
    if (isRemove) {
        dispatchEvent(COMPLETE);
        return;
    }
    // Remembers the state before the base class runs, so that only a newly started hit changes the
    // look and a repeated one does not restart it.
    const bool wasHit = isHitAnim;
    Creature::attacked();
    if (isHitAnim && !wasHit) {
        setAnimState(STATE_HIT);
    }
    if (!wasHit && perkActive(PERK_FISH_EXPLODE)) {
        explodeLook();
    }
    // Only the Flee behaviour flees; every other value hunts, even if the fish was fleeing until
    // now.
    setBehaviourState(shoalBehaviour_ == SHOAL_FLEE ? BEHAVIOURSTATE_FLEEING
                                                    : BEHAVIOURSTATE_HUNTING);
    // The subtype travels as the parameter, which is how receivers recognise their own shoal.
    if (shoalBehaviour_ != SHOAL_NONE && Game::actorMan != nullptr) {
        Game::actorMan->broadcastEvent(this, RECIPIENT_FIGHTABLE, WORLD_EVENT_CREATUREATTACKED,
                                       subType_);
    }
}

void CreatureTang::damageResponse(std::int32_t strength, const std::string& damageClass) {
    if (isRemove) {
        return;
    }
    const bool wasHit = isHitAnim;
    // Unlike attacked(), this changes no mood and calls no shoal; it only starts the look of a new
    // hit.
    Creature::damageResponse(strength, damageClass);
    if (isHitAnim && !wasHit) {
        setAnimState(STATE_HIT);
        if (perkActive(PERK_FISH_EXPLODE)) {
            explodeLook();
        }
    }
}

void CreatureTang::worldEvent(Actor* sourceActor, const std::string& eventType,
                              const std::optional<std::string>& param) {
    if (eventType != WORLD_EVENT_CREATUREATTACKED) {
        Creature::worldEvent(sourceActor, eventType, param);
        return;
    }
    // The caller has already set its own mood in attacked(), and a call from another subtype is
    // ignored.
    if (sourceActor == this || !param || *param != subType_) {
        return;
    }
    // Each receiver follows its own shoal behaviour, not the caller's. With neither Flee nor Hunt
    // it keeps its present mood.
    if (shoalBehaviour_ == SHOAL_FLEE) {
        setBehaviourState(BEHAVIOURSTATE_FLEEING);
    } else if (shoalBehaviour_ == SHOAL_HUNT) {
        setBehaviourState(BEHAVIOURSTATE_HUNTING);
    }
}

// --- the turn ----------------------------------------------------------------------------------

TileNode* CreatureTang::wayOut() const {
    // Only the tile in front is offered, so a fish facing rock has no way out even with open water
    // behind it.
    TileNode* ahead = neighbour(originTile, dir > 0 ? E : W);
    return isOpen(ahead) ? ahead : nullptr;
}

std::shared_ptr<TurnManagerIntention> CreatureTang::chooseIntention() {
    // Comes before the mood checks, so a change of mood made by the look takes effect in this same
    // choice.
    if (attackOnSight && behaviourState == BEHAVIOURSTATE_PATROLLING) {
        lookForDiver();
    }
    const auto none = [this] { return intention(TurnManagerIntention::NONE); };
    if (behaviourState == BEHAVIOURSTATE_HUNTING) {
        return hunt();
    }
    if (behaviourState == BEHAVIOURSTATE_FLEEING) {
        return flee();
    }
    if (actionPoints < stats_.moveCost) {
        return none();
    }
    TileNode* ahead = neighbour(originTile, dir > 0 ? E : W);
    TileNode* behind = neighbour(originTile, dir > 0 ? W : E);
    if (isValidTile(ahead)) {
        return intention(TurnManagerIntention::MOVE, ahead);
    }
    // A blocked patrol gives up its remaining points: with 0 left, any positive move cost makes
    // the next patrol choice NONE, so at most the turn-around happens now.
    actionPoints = 0;
    return isValidTile(behind) ? intention(TurnManagerIntention::TURN_AROUND) : none();
}

std::shared_ptr<TurnManagerIntention> CreatureTang::hunt() {
    TileNode* o = originTile;
    TileNode* ahead = neighbour(o, dir > 0 ? E : W);
    TileNode* behind = neighbour(o, dir > 0 ? W : E);
    const auto none = [this] { return intention(TurnManagerIntention::NONE); };
    const auto turn = [this] { return intention(TurnManagerIntention::TURN_AROUND); };
    // With the diver in its own column the fish has nothing in front to bite, so it makes for the
    // tile beside him on its facing side. Facing east with the diver directly above in column 5,
    // it aims for column 6 in his row.
    if (isDiverInColumn(o)) {
        TileNode* diver = Game::actorMan->getPlayerTile();
        TileNode* beside = neighbour(diver, dir > 0 ? E : W);
        if (isValidTile(beside)) {
            return intention(TurnManagerIntention::MOVE, beside);
        }
        if (isValidTile(ahead)) {
            return intention(TurnManagerIntention::MOVE, ahead);
        }
        if (isValidTile(behind)) {
            return turn();
        }
        // Last resort: a tile that failed isValidTile() is still accepted if it is not rock.
        if (isOpen(ahead)) {
            return intention(TurnManagerIntention::MOVE, ahead);
        }
        return isOpen(behind) ? turn() : none();
    }
    // The bite only reaches the column ahead. Short of points, the fish waits there rather than
    // moving.
    if (ahead != nullptr && isDiverInColumn(ahead)) {
        return actionPoints >= stats_.attackCost ? intention(TurnManagerIntention::ATTACK) : none();
    }
    // A diver behind must first be faced, which requires the points of a move; the bite is left to
    // a later choice.
    if (behind != nullptr && isDiverInColumn(behind)) {
        return actionPoints >= stats_.moveCost ? turn() : none();
    }
    if (actionPoints < stats_.moveCost) {
        return none();
    }
    // Rock in front ends the hunt. The fish does nothing now, and a later patrol choice can turn
    // it round.
    if (ahead != nullptr && ahead->isSolid) {
        setBehaviourState(BEHAVIOURSTATE_PATROLLING);
        return none();
    }
    // The fish's own tile competes as the measure of whether going forward helps at all.
    std::vector<TileNode*> candidates{o};
    if (ahead != nullptr) {
        candidates.push_back(ahead);
        // A diagonal step is offered only if the tile straight above or below is open, so the fish
        // does not cut past a rock corner.
        if (isOpen(neighbour(o, N))) {
            candidates.push_back(neighbour(ahead, N));
        }
        if (isOpen(neighbour(o, S))) {
            candidates.push_back(neighbour(ahead, S));
        }
    }
    TileNode* best =
        Game::actorMan != nullptr ? Game::actorMan->nearestTileToPlayer(candidates) : nullptr;
    if (best == nullptr) {
        return none();
    }
    // If its own tile is nearest, the diver lies the other way. In one row, facing east in column
    // 5 with the diver in column 2, distance 3 beats 4 and the fish turns.
    return best == o ? turn() : intention(TurnManagerIntention::MOVE, best);
}

std::shared_ptr<TurnManagerIntention> CreatureTang::flee() {
    if (actionPoints < stats_.moveCost || Game::actorMan == nullptr) {
        return intention(TurnManagerIntention::NONE);
    }
    TileNode* o = originTile;
    std::vector<TileNode*> candidates;
    // Looks both ways, unlike hunt(), and leaves out its own tile. With three tiles a side there
    // are at most six candidates, none of them straight up or down.
    for (int side : {W, E}) {
        TileNode* next = neighbour(o, side);
        if (!isOpen(next)) {
            continue;
        }
        candidates.push_back(next);
        for (int vertical : {N, S}) {
            if (isOpen(neighbour(o, vertical)) && isOpen(neighbour(next, vertical))) {
                candidates.push_back(neighbour(next, vertical));
            }
        }
    }
    TileNode* best = Game::actorMan->furthestTileFromPlayer(candidates);
    if (best == nullptr) {
        return intention(TurnManagerIntention::NONE);
    }
    // The fish swims only forwards, so a best tile in the column behind costs a turn first. Facing
    // east in column 5, a goal in column 4 gives TURN_AROUND, while one in column 6 gives MOVE.
    TileNode* behind = neighbour(o, dir > 0 ? W : E);
    const bool behindColumn =
        behind != nullptr &&
        (best == behind || best == neighbour(behind, N) || best == neighbour(behind, S));
    return behindColumn ? intention(TurnManagerIntention::TURN_AROUND)
                        : intention(TurnManagerIntention::MOVE, best);
}

} // namespace game
