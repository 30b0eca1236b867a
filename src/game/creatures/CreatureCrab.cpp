// The crab's walk along the rock, its fall, its trap, its hunt and lunge, its hit loop and sting.
#include "game/creatures/CreatureCrab.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimEvent.h"

#include <cmath>

namespace game {

namespace {
// Drives a floor walker from two variables: behaviourState picks the branch a turn takes, and
// animState guards which loop may replace the one playing. A turn runs from chooseIntention, or
// hunt once the diver is known, through performIntention to performOther, which starts a loop; the
// end of a turn or attack loop comes back through onLoopComplete and dispatches COMPLETE.
// Meanwhile update works frame by frame, and it can switch the crab to falling when an intention
// is already chosen.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// Drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3, where floor would give -4.
std::int32_t cut(double value) {
    return static_cast<std::int32_t>(std::trunc(value));
}
} // namespace

CreatureCrab::CreatureCrab(const ActorParts& parts)
    : Creature(parts, Art{31, 31, 8, 5, true, 1}, SpawnRule::Floor, HitReaction::HitLoop),
      subType(parts.text("subType").value_or("")) {
    behaviourState = BEHAVIOURSTATE_PATROLLING;
    auto& pic = sprite();
    pic.addLoop(ANIM_STOOD, {24});
    pic.addLoop(ANIM_WALK, {0, 1, 2, 3, 4}, true);
    pic.addLoop(ANIM_TURN, {7, 6, 5});
    // These fifteen steps pair one to one with ATTACK_OFFSET_RIGHT, which update indexes by the
    // loop's step; change the two together.
    pic.addLoop(ANIM_ATTACK, {8, 9, 10, 11, 12, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22});
    pic.addLoop(ANIM_HIT, {24, 25, 26, 27, 28, 29});
    pic.addLoop(ANIM_IDLE, {32, 32, 33, 33, 32, 32, 34, 34}, true);
    pic.addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE, [this](platform::Event& e) { onLoopComplete(e); },
        listening);
    setAnimState(ANIMSTATE_STOOD);
}

void CreatureCrab::dispose() {
    // No loop end may reach a creature that is being taken down.
    listening.reset();
    Creature::dispose();
}

// The attack and hit loops hold a lock: an unforced call leaves them running, because their ends
// carry the turn and the damage forward. An unknown state name changes nothing.
void CreatureCrab::setAnimState(const std::string& state, bool force) {
    if (!force && (animState == ANIMSTATE_ATTACK || animState == ANIMSTATE_HIT)) {
        return;
    }
    std::int32_t loop = -1;
    if (state == ANIMSTATE_IDLE) {
        loop = ANIM_IDLE;
    } else if (state == ANIMSTATE_STOOD) {
        loop = ANIM_STOOD;
    } else if (state == ANIMSTATE_WALK) {
        loop = ANIM_WALK;
    } else if (state == ANIMSTATE_TURN) {
        loop = ANIM_TURN;
    } else if (state == ANIMSTATE_ATTACK) {
        loop = ANIM_ATTACK;
    } else if (state == ANIMSTATE_HIT) {
        loop = ANIM_HIT;
    }
    if (loop < 0) {
        return;
    }
    sprite().play(loop);
    animState = state;
}

void CreatureCrab::face(std::int32_t facing) {
    auto* picture = &sprite();
    dir = facing;
    flipHoriz = facing < 0;
    // Mirroring happens around the picture's left edge, so a picture 31 wide would land on -31 to
    // 0; moving it right by its width puts it back on 0 to 31.
    picture->setScaleX(facing < 0 ? -1 : 1);
    picture->setX(facing < 0 ? pictureWidth() : 0);
}

void CreatureCrab::onLoopComplete(platform::Event& event) {
    const auto* anim = dynamic_cast<const vorn::utils::AnimEvent*>(&event);
    if (anim == nullptr) {
        return;
    }
    if (anim->loopId == ANIM_TURN) {
        // The direction flips here, at the loop's end, so dir still holds the old side while the
        // turn is shown.
        face(dir > 0 ? -1 : 1);
        setAnimState(ANIMSTATE_STOOD, true);
        dispatchEvent(COMPLETE);
    } else if (anim->loopId == ANIM_ATTACK) {
        animOffsetX = 0;
        // The force is needed to get past the attack lock. It must also come before
        // blockingLoopEnded, since startHitLoop refuses as long as animState reads attack.
        setAnimState(ANIMSTATE_STOOD, true);
        dispatchEvent(COMPLETE);
        // Damage that came during the lunge has waited for it: its hit loop plays now.
        blockingLoopEnded();
    } else if (anim->loopId == ANIM_HIT) {
        hitLoopEnded();
    }
}

// Returns false during a lunge, which may not be cut short. The callers store the opposite of the
// result in isHitLoopPending, so the hit is remembered until the lunge is over.
bool CreatureCrab::startHitLoop() {
    if (animState == ANIMSTATE_ATTACK) {
        return false;
    }
    setAnimState(ANIMSTATE_HIT, true);
    return true;
}

void CreatureCrab::hitResolving(bool) {
    // Forced, because the hit loop's lock is still on; a crab hit in mid-fall goes back to its
    // falling look instead of standing.
    setAnimState(behaviourState == BEHAVIOURSTATE_FALLING ? ANIMSTATE_IDLE : ANIMSTATE_STOOD, true);
}

void CreatureCrab::showDeadLook() {
    sprite().setFrame(FRAME_DEAD);
}

bool CreatureCrab::isWalkable(TileNode* tile) const {
    if (tile == nullptr || tile->isSolid) {
        return false;
    }
    // The lowest row has no tile beneath it and so does not count as walkable.
    TileNode* below = neighbour(tile, S);
    return below != nullptr && below->isSolid && !isTileOccupied(tile);
}

std::vector<TileNode*> CreatureCrab::queryNextMove() {
    return {targetNode != nullptr ? targetNode : originTile};
}

platform::Rectangle CreatureCrab::collisionBounds() const {
    const platform::Rectangle r = Actor::collisionBounds();
    // Keeps the middle half of the actor's box: a box 40 wide at x 100 becomes one 20 wide at x
    // 110.
    return {r.x + r.width / 4, r.y + r.height / 4, r.width / 2, r.height / 2};
}

// --- the walk and the fall --------------------------------------------------------------------

platform::Point CreatureCrab::glideOwnPoint() const {
    // The glide is measured at the crab's feet, and the target point at the bottom edge of the
    // tile, so the picture's height does not enter the comparison.
    return {static_cast<double>(worldX + Main::tileWidth / 2),
            static_cast<double>(worldY + pictureHeight())};
}

platform::Point CreatureCrab::glideTargetPoint(const TileNode& tile) const {
    return {static_cast<double>(cut(tile.pos.x) + Main::tileWidth / 2),
            static_cast<double>(cut(tile.pos.y) + Main::tileHeight)};
}

void CreatureCrab::placeOnTarget(const TileNode& tile) {
    worldX = cut(tile.pos.x);
    // Rests the feet one pixel above the tile's bottom edge. With a tile at y 100 that is 32 high
    // and a picture 31 high, worldY becomes 100 + 32 - 31 - 1 = 100. The landing in fall uses the
    // same height.
    worldY = cut(tile.pos.y) + Main::tileHeight - pictureHeight() - 1;
}

void CreatureCrab::onGlideSnap() {
    // Only the walk is replaced, so a turn, lunge or hit loop playing at that moment is left
    // alone.
    if (animState == ANIMSTATE_WALK) {
        setAnimState(ANIMSTATE_STOOD);
    }
}

void CreatureCrab::onMoveStarted(TileNode*) {
    setAnimState(ANIMSTATE_WALK);
}

// Sinks at a constant speed and hands originTile down one tile at a time. A standing crab's feet
// are one pixel above the edge, so the first step of 1 already reaches it and the tile below is
// examined at once.
void CreatureCrab::fall() {
    worldY += GRAVITY;
    if (originTile == nullptr ||
        worldY + pictureHeight() < cut(originTile->pos.y) + Main::tileHeight) {
        return;
    }
    TileNode* below = neighbour(originTile, S);
    // The bottom of the map counts as ground, like solid rock.
    if (below == nullptr || below->isSolid) {
        worldY = cut(originTile->pos.y) + Main::tileHeight - 1 - pictureHeight();
        behaviourState = BEHAVIOURSTATE_PATROLLING;
        // A trapped crab has a dir of 0, so landing must give it a side again before it patrols.
        face(1);
        setAnimState(ANIMSTATE_STOOD);
        return;
    }
    originTile = below;
}

void CreatureCrab::update() {
    if (sleepTest()) {
        return;
    }
    // The sprite moves on first, so the lunge offset below belongs to the step now shown.
    advanceSprite();
    if (animState == ANIMSTATE_ATTACK && sprite().step() >= 0) {
        const auto step = static_cast<size_t>(sprite().step());
        if (step < ATTACK_OFFSET_RIGHT.size()) {
            // The table is written for facing right; step 3 gives 24 that way and -24 facing left.
            animOffsetX = dir < 0 ? -ATTACK_OFFSET_RIGHT[step] : ATTACK_OFFSET_RIGHT[step];
        }
    }
    TileNode* below = neighbour(originTile, S);
    // The state test lets this start run once for a fall. On the lowest row below is null and no
    // fall begins.
    if (behaviourState != BEHAVIOURSTATE_FALLING && below != nullptr && !below->isSolid) {
        behaviourState = BEHAVIOURSTATE_FALLING;
        // Ends the walk so that the crab drops from its own tile, centred on it by the worldX line
        // below.
        isMovingToTarget = false;
        setAnimState(ANIMSTATE_IDLE);
        worldX = cut(originTile->pos.x) + Main::tileWidth / 2 - pictureWidth() / 2;
        // Whatever the turn waits on from this crab ends here.
        dispatchEvent(COMPLETE);
    }
    // While glide returns true, neither the fall nor Actor::update runs in that frame.
    if (glide()) {
        return;
    }
    if (behaviourState == BEHAVIOURSTATE_FALLING) {
        fall();
    }
    Actor::update();
}

// --- the turn -----------------------------------------------------------------------------------

std::shared_ptr<TurnManagerIntention> CreatureCrab::chooseIntention() {
    if (behaviourState == BEHAVIOURSTATE_PATROLLING) {
        // The look can change behaviourState, which is why it is tested afresh below instead of in
        // an else branch.
        lookForDiver();
    }
    isStingReady = true;
    if (behaviourState == BEHAVIOURSTATE_PATROLLING) {
        if (actionPoints < stats_.moveCost) {
            return intention(TurnManagerIntention::NONE);
        }
        // Dropping the remaining points limits a patrol to one step or one turn: with a move cost
        // above zero, the next choice fails the test above until points are given again.
        actionPoints = 0;
        TileNode* ahead = neighbour(originTile, dir < 0 ? W : E);
        TileNode* behind = neighbour(originTile, dir < 0 ? E : W);
        if (isWalkable(ahead)) {
            return intention(TurnManagerIntention::MOVE, ahead);
        }
        if (isWalkable(behind)) {
            return intention(TurnManagerIntention::TURN_AROUND);
        }
        // With neither side walkable the crab faces nowhere. The trapped branch below gives it a
        // side again through face.
        dir = 0;
        isMovingToTarget = false;
        behaviourState = BEHAVIOURSTATE_TRAPPED;
        setAnimState(ANIMSTATE_IDLE);
        return intention(TurnManagerIntention::NONE);
    }
    if (behaviourState == BEHAVIOURSTATE_HUNTING) {
        return hunt();
    }
    if (behaviourState == BEHAVIOURSTATE_TRAPPED) {
        // East is tried before west. Getting free uses up this choice: the crab only turns to the
        // open side and walks when it is next asked.
        if (isWalkable(neighbour(originTile, E))) {
            face(1);
            behaviourState = BEHAVIOURSTATE_PATROLLING;
            setAnimState(ANIMSTATE_STOOD);
        } else if (isWalkable(neighbour(originTile, W))) {
            face(-1);
            behaviourState = BEHAVIOURSTATE_PATROLLING;
            setAnimState(ANIMSTATE_STOOD);
        }
        return intention(TurnManagerIntention::NONE);
    }
    if (behaviourState == BEHAVIOURSTATE_FALLING) {
        // A lunge that ends in mid-fall leaves the standing look, and this restores the falling
        // one.
        setAnimState(ANIMSTATE_IDLE);
    }
    return intention(TurnManagerIntention::NONE);
}

std::shared_ptr<TurnManagerIntention> CreatureCrab::hunt() {
    if (dir == 0 || Game::actorMan == nullptr) {
        return intention(TurnManagerIntention::NONE);
    }
    const ActorManager& actors = *Game::actorMan;
    TileNode* ahead = neighbour(originTile, dir > 0 ? E : W);
    TileNode* behind = neighbour(originTile, dir > 0 ? W : E);
    // The reach is three tiles high: the given tile and the ones directly above and below it.
    auto diverAtColumn = [&actors](TileNode* tile) {
        return tile != nullptr &&
               (actors.isPlayerInTile(tile) || actors.isPlayerInTile(neighbour(tile, N)) ||
                actors.isPlayerInTile(neighbour(tile, S)));
    };
    if (diverAtColumn(ahead)) {
        return intention(actionPoints >= stats_.attackCost ? TurnManagerIntention::ATTACK
                                                           : TurnManagerIntention::NONE);
    }
    // A diver behind is answered by a turn at the move's cost; the lunge can follow once he is
    // ahead.
    if (diverAtColumn(behind)) {
        return intention(actionPoints >= stats_.moveCost ? TurnManagerIntention::TURN_AROUND
                                                         : TurnManagerIntention::NONE);
    }
    if (actionPoints < stats_.moveCost || originTile == nullptr) {
        return intention(TurnManagerIntention::NONE);
    }
    const double cx = cut(originTile->pos.x) + Main::tileWidth / 2;
    const double cy = cut(originTile->pos.y) + Main::tileHeight / 2;
    // Measures from the middle of the crab's tile and from one tile width to either side. Only a
    // strictly smaller distance counts, so a diver straight overhead, equally far from both sides,
    // makes the crab wait.
    const std::int32_t d = actors.distanceToPlayer({cx, cy});
    const std::int32_t dR = actors.distanceToPlayer({cx + Main::tileWidth, cy});
    const std::int32_t dL = actors.distanceToPlayer({cx - Main::tileWidth, cy});
    TileNode* east = neighbour(originTile, E);
    TileNode* west = neighbour(originTile, W);
    if (dR < d) {
        // With east the nearer side but blocked, the crab stays put and does not try west, which
        // would lead it away.
        if (!isWalkable(east)) {
            return intention(TurnManagerIntention::NONE);
        }
        actionPoints = 0;
        return dir > 0 ? intention(TurnManagerIntention::MOVE, east)
                       : intention(TurnManagerIntention::TURN_AROUND);
    }
    if (dL < d && isWalkable(west)) {
        actionPoints = 0;
        return dir < 0 ? intention(TurnManagerIntention::MOVE, west)
                       : intention(TurnManagerIntention::TURN_AROUND);
    }
    return intention(TurnManagerIntention::NONE);
}

void CreatureCrab::performIntention(const std::shared_ptr<TurnManagerIntention>& intention) {
    // The floor can open between the choice and this call, so a chosen move is dropped and
    // answered at once to keep the turn going.
    if (behaviourState == BEHAVIOURSTATE_TRAPPED || behaviourState == BEHAVIOURSTATE_FALLING) {
        dispatchEvent(COMPLETE);
        return;
    }
    Creature::performIntention(intention);
}

void CreatureCrab::performOther(const std::shared_ptr<TurnManagerIntention>& intention) {
    if (intention->type == TurnManagerIntention::ATTACK) {
        // No COMPLETE is sent here: it comes from onLoopComplete when the lunge ends. The attack
        // is handed over as the loop starts, not at its furthest reach.
        setAnimState(ANIMSTATE_ATTACK);
        if (Game::combatMan != nullptr) {
            auto self = std::static_pointer_cast<Actor>(shared_from_this());
            Game::combatMan->attackPlayer(self, stats_.baseAttack, stats_.strength,
                                          stats_.damageClass);
        }
        return;
    }
    if (intention->type == TurnManagerIntention::TURN_AROUND) {
        setAnimState(ANIMSTATE_TURN);
        return;
    }
    dispatchEvent(COMPLETE);
}

// --- hits ----------------------------------------------------------------------------------

void CreatureCrab::attacked() {
    if (isRemove) {
        dispatchEvent(COMPLETE);
        return;
    }
    // The shot is taken before isHitAnim is tested, so one that arrives during a hit loop is still
    // used up. Even a miss sets the crab hunting.
    const Shot shot = takeShot();
    behaviourState = BEHAVIOURSTATE_HUNTING;
    if (!isHitAnim) {
        if (shot.damage > 0) {
            flash();
        }
        if (shot.miss) {
            dispatchEvent(COMPLETE);
        } else {
            wobble();
        }
        // A miss shows the hit loop too, and its end answers once more.
        isHitAnim = true;
        isPlayerHit = true;
        // Pending means that the hit loop could not start because of a lunge; onLoopComplete picks
        // it up afterwards.
        isHitLoopPending = !startHitLoop();
    } else if (isHitLoopPending) {
        // The hit loop waits behind the lunge; this shot is answered now.
        dispatchEvent(COMPLETE);
    }
}

// Takes damage that is not answered as a shot: no COMPLETE is sent, isPlayerHit is cleared and the
// behaviour stays as it was.
void CreatureCrab::damageResponse(std::int32_t strength, const std::string& damageClass) {
    if (isRemove) {
        return;
    }
    // Counts even while a hit is being shown; only the flash, wobble and loop are limited to one
    // at a time.
    takeDamage(strength, damageClass);
    if (!isHitAnim) {
        flash();
        wobble();
        isHitAnim = true;
        isPlayerHit = false;
        isHitLoopPending = !startHitLoop();
    }
}

} // namespace game
