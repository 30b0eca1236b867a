// The long fish: its two-tile body, patrol, hunt, chase, making way and its hit loop.
#include "game/creatures/CreatureLongFish.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimEvent.h"

namespace game {

namespace {
// Moves a fish whose body covers its origin tile and the tile east of it, whichever way it faces.
// That makes left and right unequal, so ahead and behind find the tiles next to the body while
// stepAhead gives the new origin of a move. chooseIntention patrols with them and passes to hunt
// once the fish is hunting. Loop ends return through onLoopComplete to finish a turn, a bite or a
// hit.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

bool isOpen(const TileNode* tile) {
    return tile != nullptr && !tile->isSolid;
}

// Both ends are included, so range(8, 14) gives seven cells; a first above last gives none.
std::vector<std::int32_t> range(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> cells;
    for (std::int32_t c = first; c <= last; ++c) {
        cells.push_back(c);
    }
    return cells;
}
} // namespace

// The position in the result is the loop id under which the constructor adds it, so the order must
// match the ANIM constants. The manta ray uses its glide, six cells held for six steps each, in
// both the first and the last place.
std::vector<std::vector<std::int32_t>> CreatureLongFish::loopsOf(const std::string& subType) {
    if (subType == SUBTYPE_MANTARAY) {
        std::vector<std::int32_t> glide;
        for (std::int32_t c = 0; c <= 5; ++c) {
            glide.insert(glide.end(), 6, c);
        }
        return {glide, range(8, 14), {15, 15, 16, 16, 17, 17, 18, 18}, range(19, 23), glide};
    }
    return {range(0, 7),
            range(8, 17),
            range(18, 23),
            range(24, 29),
            {30, 30, 31, 31, 32, 32, 33, 33, 34, 34, 35, 35}};
}

CreatureLongFish::CreatureLongFish(const ActorParts& parts)
    : Swimmer(parts, Art{62, 31, 5, 8, true, 1}, SpawnRule::Corner, HitReaction::HitLoop,
              STATE_IDLE),
      subType_(parts.text("subType").value_or("")),
      attackOnSight(parts.text("attackOnSight").value_or("") == "Yes") {
    if (subType_ != SUBTYPE_ANGLERFISH && subType_ != SUBTYPE_MANTARAY) {
        // An unknown kind is only traced: it gets the anglerfish loops, but type returns no value
        // for it.
        platform::trace("Long fish of an unknown kind, shown as an anglerfish: " + subType_);
    }
    const auto loops = loopsOf(subType_);
    auto& bitmap = sprite();
    for (std::int32_t id = 0; id < static_cast<std::int32_t>(loops.size()); ++id) {
        const bool repeats = id == ANIM_SWIM || id == ANIM_IDLE;
        bitmap.addLoop(id, loops[static_cast<size_t>(id)], repeats);
    }
    bitmap.addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE,
        [this](platform::Event& event) { onLoopComplete(event); }, listening);
    setAnimState(STATE_IDLE, true);
    behaviourState = BEHAVIOURSTATE_PATROLLING;
}

std::optional<std::string> CreatureLongFish::type() const {
    if (subType_ == SUBTYPE_ANGLERFISH) {
        return "anglerfish";
    }
    if (subType_ == SUBTYPE_MANTARAY) {
        return "mantaray";
    }
    return std::nullopt;
}

std::vector<TileNode*> CreatureLongFish::getAreaOccupied(TileNode* newOrigin) {
    TileNode* o = newOrigin != nullptr ? newOrigin : originTile;
    std::vector<TileNode*> area{o};
    // At the map's east edge the area shrinks to the origin alone.
    if (TileNode* east = neighbour(o, E)) {
        area.push_back(east);
    }
    return area;
}

// --- looks -------------------------------------------------------------------------------------

void CreatureLongFish::showLook(const std::string& state) {
    if (state == STATE_SWIM) {
        sprite().play(ANIM_SWIM);
    } else if (state == STATE_TURN) {
        sprite().play(ANIM_TURN);
    } else if (state == STATE_ATTACK) {
        sprite().play(ANIM_ATTACK);
    } else if (state == STATE_HIT) {
        sprite().play(ANIM_HIT);
    } else {
        sprite().play(ANIM_IDLE);
    }
}

void CreatureLongFish::onLoopComplete(platform::Event& event) {
    // The unchecked cast relies on the listener being registered for LOOP_COMPLETE alone.
    const auto& loop = static_cast<vorn::utils::AnimEvent&>(event);
    if (loop.loopId == ANIM_TURN) {
        turnEnd();
    } else if (loop.loopId == ANIM_ATTACK) {
        biteEnded();
    } else if (loop.loopId == ANIM_HIT) {
        hitLoopEnded();
    }
}

void CreatureLongFish::showDeadLook() {
    sprite().setFrame(FRAME_DEAD);
}

void CreatureLongFish::update() {
    if (sleepTest()) {
        return;
    }
    advanceSprite();
    bob();
    if (glide()) {
        return;
    }
    Actor::update();
}

// --- the turn ----------------------------------------------------------------------------------

TileNode* CreatureLongFish::ahead() const {
    // With the origin in column 5 the body fills 5 and 6, so the tile ahead is 7 facing right and
    // 4 facing left.
    return dir > 0 ? neighbour(neighbour(originTile, E), E) : neighbour(originTile, W);
}

TileNode* CreatureLongFish::behind() const {
    return dir > 0 ? neighbour(originTile, W) : neighbour(neighbour(originTile, E), E);
}

TileNode* CreatureLongFish::stepAhead() const {
    // Gives the origin after one step: from column 5 that is 6 facing right, a tile the body
    // already covers, or 4 facing left.
    return neighbour(originTile, dir > 0 ? E : W);
}

TileNode* CreatureLongFish::wayOut() const {
    // Tests the tile the body would newly enter but returns the origin to move to.
    return isOpen(ahead()) ? stepAhead() : nullptr;
}

std::shared_ptr<TurnManagerIntention> CreatureLongFish::chooseIntention() {
    // Without attackOnSight the fish does not look for the diver here, though it still hunts if
    // its state was set elsewhere.
    if (attackOnSight && behaviourState == BEHAVIOURSTATE_PATROLLING) {
        lookForDiver();
    }
    if (behaviourState == BEHAVIOURSTATE_HUNTING) {
        return hunt();
    }
    if (actionPoints < stats_.moveCost) {
        return intention(TurnManagerIntention::NONE);
    }
    // The check is on the tile ahead and the move goes to stepAhead, because facing right the new
    // origin lies within the fish's own body.
    if (isValidTile(ahead())) {
        return intention(TurnManagerIntention::MOVE, stepAhead());
    }
    actionPoints = 0;
    return intention(TurnManagerIntention::TURN_AROUND);
}

std::shared_ptr<TurnManagerIntention> CreatureLongFish::hunt() {
    TileNode* o = originTile;
    TileNode* east = neighbour(o, E);
    TileNode* a = ahead();
    TileNode* b = behind();
    const auto none = [this] { return intention(TurnManagerIntention::NONE); };
    const auto turn = [this] { return intention(TurnManagerIntention::TURN_AROUND); };
    // A diver level with the body is out of the bite's reach, so the fish swims on, or turns if
    // only the way behind is free.
    if (isDiverInColumn(o) || isDiverInColumn(east)) {
        if (isValidTile(a)) {
            return intention(TurnManagerIntention::MOVE, stepAhead());
        }
        return isValidTile(b) ? turn() : none();
    }
    // He is bitten only from the column directly ahead; without the points for it the fish waits,
    // facing him.
    if (a != nullptr && isDiverInColumn(a)) {
        return actionPoints >= stats_.attackCost ? intention(TurnManagerIntention::ATTACK) : none();
    }
    if (b != nullptr && isDiverInColumn(b)) {
        return actionPoints >= stats_.moveCost ? turn() : none();
    }
    if (actionPoints < stats_.moveCost) {
        return none();
    }
    // The present origin is a candidate too, so that staying can win and lead to the turn below.
    std::vector<TileNode*> candidates{o};
    if (a != nullptr && (dir < 0 || east != nullptr)) {
        if (a->isSolid) {
            // Rock straight ahead ends the hunt, and the fish goes back to its patrol.
            setBehaviourState(BEHAVIOURSTATE_PATROLLING);
            return none();
        }
        // Facing right the new origin is the tile east of it; facing left the tile ahead.
        TileNode* step = dir > 0 ? east : a;
        candidates.push_back(step);
        for (int vertical : {N, S}) {
            const bool clear =
                isOpen(neighbour(o, vertical)) && (dir < 0 || isOpen(neighbour(a, vertical)));
            if (clear) {
                candidates.push_back(neighbour(step, vertical));
            }
        }
    }
    TileNode* best =
        Game::actorMan != nullptr ? Game::actorMan->nearestTileToPlayer(candidates) : nullptr;
    if (best == nullptr) {
        return none();
    }
    // If the present origin is already the nearest, swimming forward gains nothing, so the fish
    // turns round.
    return best == o ? turn() : intention(TurnManagerIntention::MOVE, best);
}

} // namespace game
