// The swimmers' looks, their half-turn, their bite and making way.
#include "game/creatures/Swimmer.h"

#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"
#include "vorn/utils/AnimBitmap.h"

namespace game {

// Treats the current look as the creature's action state, so animState also settles what may
// interrupt what: a bite refuses a hit, while a hit cuts short a turn. On its turn queryIntention
// settles the intention and targetNode, and performOther then starts the bite or the half-turn.
// Those two do not answer on the spot; biteEnded and turnEnd dispatch COMPLETE when their loops
// are over, so a loop that ends without its call leaves the turn unanswered.
Swimmer::Swimmer(const ActorParts& parts, const Art& art, SpawnRule spawnRule,
                 HitReaction hitReaction, const std::string& idleState)
    : Creature(parts, art, spawnRule, hitReaction), idleState(idleState),
      drawnFacing(art.drawnFacing) {}

// --- looks -------------------------------------------------------------------------------------

void Swimmer::setAnimState(const std::string& state, bool forced) {
    // Even a forced request for the look already shown changes nothing, so its loop is not started
    // again.
    if (state == animState) {
        return;
    }
    if (!forced && (animState == STATE_ATTACK || animState == STATE_HIT)) {
        return;
    }
    animState = state;
    showLook(state);
}

void Swimmer::turnEnd() {
    // With drawnFacing 1 and dir 1, dir becomes -1 and the picture is mirrored; the next half-turn
    // brings dir back to 1 and clears the mirror.
    dir = -dir;
    // The picture is mirrored while it faces away from the way the art is drawn.
    showMirrored(sprite(), drawnFacing > 0 ? dir < 0 : dir > 0);
    setAnimState(idleState, true);
    dispatchEvent(COMPLETE);
}

void Swimmer::biteEnded() {
    // Forced, because an unforced change would leave the attack look in place. It must also come
    // before blockingLoopEnded, since startHitLoop refuses while the look is still attack.
    setAnimState(idleState, true);
    dispatchEvent(COMPLETE);
    blockingLoopEnded();
}

bool Swimmer::startHitLoop() {
    if (animState == STATE_ATTACK) {
        return false;
    }
    // A bash or a turn under way is cut short: its strike or its turn never happens.
    setAnimState(STATE_HIT, true);
    return true;
}

void Swimmer::hitResolving(bool) {
    setAnimState(idleState, true);
}

void Swimmer::onMoveStarted(TileNode*) {
    setAnimState(STATE_SWIM);
}

void Swimmer::onGlideSnap() {
    // The check protects a turn under way: setAnimState only shields bites and hits, so an
    // unconditional idle would wipe the turn look.
    if (animState == STATE_SWIM) {
        setAnimState(idleState);
    }
}

// --- the turn ----------------------------------------------------------------------------------

std::shared_ptr<TurnManagerIntention> Swimmer::queryIntention() {
    if (!beginQuery()) {
        return intention(TurnManagerIntention::NONE);
    }
    auto chosen = chooseIntention();
    // A MOVE without a target tile is handled like a choice to stay, with the origin as target.
    if (chosen->type == TurnManagerIntention::MOVE && chosen->targetTile != nullptr) {
        targetNode = chosen->targetTile;
        return chosen;
    }
    targetNode = originTile;
    // Someone will be in its body this turn: it swims ahead out of the way, keeping its claim.
    TileNode* way = wayOut();
    // Making way replaces whatever was chosen, a bite or a turn included.
    if (way != nullptr && isBodyClaimed()) {
        return intention(TurnManagerIntention::MOVE, way);
    }
    return chosen;
}

bool Swimmer::isBodyClaimed() {
    for (TileNode* tile : getAreaOccupied(originTile)) {
        if (isTileOccupied(tile)) {
            return true;
        }
    }
    return false;
}

bool Swimmer::isDiverInColumn(TileNode* tile) const {
    if (tile == nullptr || Game::actorMan == nullptr) {
        return false;
    }
    return Game::actorMan->isPlayerInTile(tile) ||
           Game::actorMan->isPlayerInTile(neighbour(tile, TileNode::NORTH)) ||
           Game::actorMan->isPlayerInTile(neighbour(tile, TileNode::SOUTH));
}

std::int32_t Swimmer::bite() {
    setAnimState(STATE_ATTACK, true);
    if (Game::combatMan == nullptr) {
        return 0;
    }
    auto self = std::static_pointer_cast<Actor>(shared_from_this());
    return Game::combatMan->attackPlayer(self, stats_.baseAttack, stats_.strength,
                                         stats_.damageClass);
}

void Swimmer::performOther(const std::shared_ptr<TurnManagerIntention>& chosen) {
    if (chosen->type == TurnManagerIntention::ATTACK) {
        bite();
        return;
    }
    if (chosen->type == TurnManagerIntention::TURN_AROUND) {
        setAnimState(STATE_TURN, true);
        return;
    }
    // Nothing was started for the other types, so no loop end will answer and COMPLETE has to go
    // out here.
    dispatchEvent(COMPLETE);
}

} // namespace game
