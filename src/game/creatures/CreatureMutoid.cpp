// The mutoid's drift and hunt, its slam over its nine tiles and its two-grid picture.
#include "game/creatures/CreatureMutoid.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileNode.h"
#include "vorn/utils/AnimBitmapDual.h"
#include "vorn/utils/AnimEvent.h"

#include <vector>

namespace game {

namespace {
// Plays each turn as a chain of picture loops. chooseIntention picks a step, an attack or nothing,
// and performOther or onMoveStarted starts the matching loop. An attack runs through pre attack,
// attack, post attack and idle, each started by onLoopComplete when the one before ends, and
// COMPLETE follows once the post attack loop is over. Meanwhile update watches the shown cell and
// lets slam through once per attack. animState ties these together and guards the attack and hit
// looks against unforced changes.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// The big cells in one strip, the small ones numbered 18 a row over the same picture.
const Creature::Art BIG_GRID{CreatureMutoid::CANVAS, CreatureMutoid::CANVAS, 6, 1, false, 0};
// Three rows of 31 fill the 93 of a big cell, and 3 * 18 = 54, the lowest small cell the loops
// use.
const Creature::SecondGrid SMALL_GRID{31, 31, 18, 5, 31, 31};

std::vector<std::int32_t> moveFrames() {
    std::vector<std::int32_t> frames(15, 59);
    frames.insert(frames.end(), 15, 54);
    for (std::int32_t cell : {55, 56, 55, 56, 57, 58}) {
        frames.push_back(cell);
    }
    frames.insert(frames.end(), 15, 59);
    return frames;
}
} // namespace

// Loop ids count per grid: 0 is the attack on sheet 1 and the idle on sheet 2, so each use names
// its sheet as well. The loops are added before setAnimState plays the first of them.
CreatureMutoid::CreatureMutoid(const ActorParts& parts)
    : Creature(parts, BIG_GRID, SMALL_GRID, SpawnRule::Centre, HitReaction::Wobble) {
    auto& pic = dualSprite();
    pic.addLoop(1, ANIM_ATTACK, {0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 0});
    pic.addLoop(2, ANIM_IDLE, {59, 59, 59, 60, 60, 60, 59, 59, 59, 61, 61, 61}, true);
    pic.addLoop(2, ANIM_MOVE, moveFrames());
    pic.addLoop(2, ANIM_PRE_ATTACK, {59, 59, 59});
    pic.addLoop(2, ANIM_POST_ATTACK, {58, 59, 59, 59, 59, 59, 59, 59});
    pic.addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE, [this](platform::Event& e) { onLoopComplete(e); },
        listening);
    setAnimState(ANIMSTATE_IDLE);
}

void CreatureMutoid::dispose() {
    // No loop end may reach a creature that is being taken down.
    listening.reset();
    Creature::dispose();
}

// Attack and hit hold until a forced change, so a move or a hit that begins during the attack loop
// can't replace its picture. Asking for the present state does nothing, even when forced, so a
// running loop is not restarted. An unknown state leaves the picture and animState as they were.
void CreatureMutoid::setAnimState(const std::string& state, bool force) {
    if (state == animState) {
        return;
    }
    if (!force && (animState == ANIMSTATE_ATTACK || animState == ANIMSTATE_HIT)) {
        return;
    }
    auto& pic = dualSprite();
    if (state == ANIMSTATE_ATTACK) {
        pic.setSheet(1);
        hasSlammed = false;
        pic.play(ANIM_ATTACK);
    } else if (state == ANIMSTATE_HIT) {
        pic.setSheet(2);
        // No loop runs while the hit cell shows, so no loop end leads out of this state;
        // hitResolving has to force the way back to idle.
        pic.stop();
        pic.setFrame(ANIM_FRAME_HIT);
    } else {
        std::int32_t loop = -1;
        if (state == ANIMSTATE_IDLE) {
            loop = ANIM_IDLE;
        } else if (state == ANIMSTATE_MOVE) {
            loop = ANIM_MOVE;
        } else if (state == ANIMSTATE_PRE_ATTACK) {
            loop = ANIM_PRE_ATTACK;
        } else if (state == ANIMSTATE_POST_ATTACK) {
            loop = ANIM_POST_ATTACK;
        }
        if (loop < 0) {
            return;
        }
        pic.setSheet(2);
        pic.play(loop);
    }
    animState = state;
}

void CreatureMutoid::onLoopComplete(platform::Event& event) {
    const auto* anim = dynamic_cast<const vorn::utils::AnimEvent*>(&event);
    if (anim == nullptr) {
        return;
    }
    if (anim->sheetId == 1 && anim->loopId == ANIM_ATTACK) {
        setAnimState(ANIMSTATE_POST_ATTACK, true);
    } else if (anim->sheetId == 2 && anim->loopId == ANIM_MOVE) {
        setAnimState(ANIMSTATE_IDLE, true);
    } else if (anim->sheetId == 2 && anim->loopId == ANIM_PRE_ATTACK) {
        setAnimState(ANIMSTATE_ATTACK, true);
    } else if (anim->sheetId == 2 && anim->loopId == ANIM_POST_ATTACK) {
        setAnimState(ANIMSTATE_IDLE, true);
        dispatchEvent(COMPLETE);
    }
}

platform::Point CreatureMutoid::glideOwnPoint() const {
    return {static_cast<double>(worldX + pictureWidth() / 2),
            static_cast<double>(worldY + pictureHeight() / 2)};
}

void CreatureMutoid::onMoveStarted(TileNode*) {
    setAnimState(ANIMSTATE_MOVE);
}

void CreatureMutoid::update() {
    if (sleepTest()) {
        return;
    }
    bob();
    // The picture can stay on the slam cell for several updates, so hasSlammed lets one strike
    // through. The sheet is tested too because showDeadLook changes it without touching animState.
    // The test stands before glide, whose early return would skip it.
    if (animState == ANIMSTATE_ATTACK && !hasSlammed && dualSprite().sheet() == 1 &&
        dualSprite().frame() == SLAM_CELL) {
        slam();
    }
    if (glide()) {
        return;
    }
    Actor::update();
    hitEnd();
    advanceSprite();
}

void CreatureMutoid::slam() {
    hasSlammed = true;
    if (Game::combatMan != nullptr) {
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        Game::combatMan->attackPlayer(self, stats_.baseAttack, stats_.strength, stats_.damageClass);
    }
    strikeArea(this, blockAround(originTile), stats_.strength, stats_.damageClass);
}

std::shared_ptr<TurnManagerIntention> CreatureMutoid::chooseIntention() {
    if (behaviourState != BEHAVIOURSTATE_HUNTING) {
        lookForDiver();
    }
    // Tested again because lookForDiver may have started the hunt, which then acts in this same
    // turn.
    if (behaviourState != BEHAVIOURSTATE_HUNTING) {
        if (TileNode* tile = drift()) {
            return intention(TurnManagerIntention::MOVE, tile);
        }
        return intention(TurnManagerIntention::NONE);
    }
    if (Game::actorMan == nullptr || originTile == nullptr) {
        return intention(TurnManagerIntention::NONE);
    }
    if (Game::actorMan->isPlayerNeighbour(originTile)) {
        if (actionPoints >= stats_.attackCost) {
            // All saved points go, not just the cost: with 5 saved and a cost of 3, 0 remain.
            actionPoints = 0;
            return intention(TurnManagerIntention::ATTACK);
        }
        return intention(TurnManagerIntention::NONE);
    }
    if (actionPoints < stats_.moveCost) {
        return intention(TurnManagerIntention::NONE);
    }
    // Its own tile is a candidate, so it stays put when no straight step is nearer to the diver.
    // The points are spent either way.
    std::vector<TileNode*> candidates{originTile};
    for (int side : {N, E, S, W}) {
        TileNode* tile = neighbour(originTile, side);
        if (isValidTile(tile)) {
            candidates.push_back(tile);
        }
    }
    actionPoints = 0;
    TileNode* nearest = Game::actorMan->nearestTileToPlayer(candidates);
    if (nearest != nullptr && nearest != originTile) {
        return intention(TurnManagerIntention::MOVE, nearest);
    }
    return intention(TurnManagerIntention::NONE);
}

void CreatureMutoid::performOther(const std::shared_ptr<TurnManagerIntention>& intention) {
    if (intention->type == TurnManagerIntention::ATTACK) {
        setAnimState(ANIMSTATE_PRE_ATTACK);
        return;
    }
    dispatchEvent(COMPLETE);
}

void CreatureMutoid::hitResolving(bool survives) {
    if (survives) {
        setAnimState(ANIMSTATE_IDLE, true);
    }
}

// Cell 80 is numbered on the small grid, so the sheet is set before the frame.
void CreatureMutoid::showDeadLook() {
    auto& pic = dualSprite();
    pic.setSheet(2);
    pic.setFrame(ANIM_FRAME_DEAD);
}

} // namespace game
