// The droid's turn (drift, hunt, shoot, approach at half cost), its attack loop with the beam
// drawn in the loop's first update and taken down at its end, and its hits.
#include "game/creatures/CreatureAtlantisDroid.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimEvent.h"
#include "vorn/utils/AudioManager.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace game {

namespace {
// Beam positions are worked out in world coordinates, so the camera's offset has to be subtracted
// from them. Without a viewport the offset is 0 and world and screen coordinates coincide.
double cameraX() {
    return Game::viewPort != nullptr ? Game::viewPort->x : 0;
}
double cameraY() {
    return Game::viewPort != nullptr ? Game::viewPort->y : 0;
}
} // namespace

CreatureAtlantisDroid::CreatureAtlantisDroid(const ActorParts& parts)
    : Creature(parts, Art{31, 31, 5, 3, false, 0}, SpawnRule::Centre, HitReaction::Wobble),
      beamHolder_(platform::make<platform::Sprite>()) {
    sprite().addLoop(ANIM_IDLE, std::vector<std::int32_t>(IDLE_FRAMES.begin(), IDLE_FRAMES.end()),
                     true);
    sprite().addLoop(ANIM_ATTACK,
                     std::vector<std::int32_t>(ATTACK_FRAMES.begin(), ATTACK_FRAMES.end()));
    sprite().addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE,
        [this](platform::Event& e) {
            onLoopComplete(static_cast<vorn::utils::AnimEvent&>(e).loopId);
        },
        listening);
    setAnimState(ANIMSTATE_IDLE);
}

CreatureAtlantisDroid::~CreatureAtlantisDroid() = default;

void CreatureAtlantisDroid::dispose() {
    // The beam hangs in the layer that holds the droid's picture, not inside the picture, so it is
    // removed here by itself.
    takeBeamDown();
    Creature::dispose();
}

bool CreatureAtlantisDroid::isBeamUp() const {
    // The holder has a parent only while a beam is shown, so no separate flag has to be kept in
    // step.
    return beamHolder_->parent() != nullptr;
}

// --- animation ----------------------------------------------------------------------------------

void CreatureAtlantisDroid::setAnimState(const std::string& state, bool force) {
    // A state already showing is not restarted, even with `force`.
    if (state == animState) {
        return;
    }
    // Attack and hit hold the sprite until a forced change. A hit during the attack loop therefore
    // does not put the hit frame over it.
    if (!force && (animState == ANIMSTATE_ATTACK || animState == ANIMSTATE_HIT)) {
        return;
    }
    if (state == ANIMSTATE_IDLE) {
        sprite().play(ANIM_IDLE);
    } else if (state == ANIMSTATE_HIT) {
        sprite().setFrame(ANIM_FRAME_HIT);
    } else if (state == ANIMSTATE_ATTACK) {
        sprite().play(ANIM_ATTACK);
    }
    animState = state;
}

void CreatureAtlantisDroid::onLoopComplete(std::int32_t loopId) {
    if (loopId != ANIM_ATTACK) {
        return;
    }
    // The beam goes first, then the look. The change to idle must be forced because the attack
    // state is still held. COMPLETE comes last, so its listeners find the droid idle with no beam.
    takeBeamDown();
    setAnimState(ANIMSTATE_IDLE, true);
    dispatchEvent(COMPLETE);
}

// --- the turn -----------------------------------------------------------------------------------

TileNode* CreatureAtlantisDroid::approach() {
    // A null result means stay, either because nothing nearer is free or because there is no tile
    // to start from.
    if (Game::actorMan == nullptr || originTile == nullptr) {
        return nullptr;
    }
    std::vector<TileNode*> candidates{originTile};
    for (int d : {TileNode::NORTH, TileNode::EAST, TileNode::SOUTH, TileNode::WEST}) {
        TileNode* next = neighbour(originTile, d);
        if (isValidTile(next)) {
            candidates.push_back(next);
        }
    }
    // The first of equally near tiles wins: it stays unless a neighbour is strictly nearer.
    TileNode* nearest = Game::actorMan->nearestTileToPlayer(candidates);
    return nearest != originTile ? nearest : nullptr;
}

std::shared_ptr<TurnManagerIntention> CreatureAtlantisDroid::chooseIntention() {
    if (behaviourState != BEHAVIOURSTATE_HUNTING) {
        // Sighting the diver changes `behaviourState`, which is why it is tested again below: a
        // droid can notice the diver and shoot in the same query.
        lookForDiver();
    }
    if (behaviourState != BEHAVIOURSTATE_HUNTING) {
        if (TileNode* tile = drift()) {
            return intention(TurnManagerIntention::MOVE, tile);
        }
        return intention(TurnManagerIntention::NONE);
    }
    const bool sees = Game::actorMan != nullptr &&
                      Game::actorMan->actorCanSeePlayer(*this, stats_.viewAngle, stats_.viewCone,
                                                        stats_.viewRange);
    if (sees) {
        if (actionPoints >= stats_.attackCost) {
            // An attack empties the points instead of subtracting its cost, so any surplus is
            // lost.
            actionPoints = 0;
            return intention(TurnManagerIntention::ATTACK);
        }
        // With the diver in view but too few points, the droid waits and saves up; it does not
        // move closer.
        return intention(TurnManagerIntention::NONE);
    }
    // Closing in costs half a move: an odd cost rounds up to the next whole point.
    if (actionPoints >= stats_.moveCost / 2.0) {
        // With a move cost of 5 the threshold is 2.5, so 2 points are too few and 3 are enough.
        // The points go before a tile is sought, so they are spent even when `approach` finds
        // none.
        actionPoints = 0;
        if (TileNode* tile = approach()) {
            return intention(TurnManagerIntention::MOVE, tile);
        }
    }
    return intention(TurnManagerIntention::NONE);
}

void CreatureAtlantisDroid::performOther(const std::shared_ptr<TurnManagerIntention>& intention) {
    if (intention->type != TurnManagerIntention::ATTACK) {
        Creature::performOther(intention);
        return;
    }
    // A droid in its hit reaction holds its fire; the reaction's end closes the turn.
    if (isHitAnim) {
        return;
    }
    // This only starts the loop. The shot falls in `update`, and the turn stays open until
    // `onLoopComplete` dispatches COMPLETE.
    setAnimState(ANIMSTATE_ATTACK);
}

void CreatureAtlantisDroid::onArrival() {
    setAnimState(ANIMSTATE_IDLE, true);
}

// --- the frame
// ------------------------------------------------------------------------------------

void CreatureAtlantisDroid::update() {
    if (sleepTest()) {
        return;
    }
    // The sprite advances before the step test below, which reads the step reached in this frame.
    advanceSprite();
    bob();
    // The attack loop is at step 1 once per attack: in the first update after it began.
    if (sprite().loop() == ANIM_ATTACK && sprite().step() == 1) {
        fireLaser();
        // The damage does not depend on the picture: the combat manager is asked even when
        // `fireLaser` returned early for want of a tile.
        if (Game::combatMan != nullptr) {
            auto self = std::static_pointer_cast<Actor>(shared_from_this());
            Game::combatMan->attackPlayer(self, stats_.baseAttack, stats_.strength,
                                          stats_.damageClass);
        }
    }
    if (glide()) {
        return;
    }
    Actor::update();
    hitEnd();
}

// --- the beam
// -------------------------------------------------------------------------------------

void CreatureAtlantisDroid::fireLaser() {
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(SOUND_BEAM);
    }
    TileNode* target = Game::actorMan != nullptr ? Game::actorMan->getPlayerTile() : nullptr;
    if (target == nullptr || originTile == nullptr) {
        platform::trace("A droid's beam without the diver's tile or its own");
        return;
    }
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    const double px = target->pos.x + tw / 2;
    const double py = target->pos.y + th / 2;
    // The vector runs from the diver to the droid, cut to whole pixels. That direction is why the
    // rotation below adds 180: with the diver 100 pixels to the right, dx is -100, atan2 gives 180
    // and the sum, 360, points right.
    const auto dx = static_cast<std::int32_t>(originTile->pos.x + tw / 2 - px);
    const auto dy = static_cast<std::int32_t>(originTile->pos.y + th / 2 - py);
    const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);

    beamHolder_->removeChildren();
    beamHolder_->setX(originTile->pos.x + tw / 2 - cameraX());
    beamHolder_->setY(originTile->pos.y + th / 2 - cameraY());
    auto impact = platform::assets().create(ART_IMPACT);
    if (impact) {
        beamHolder_->addChild(impact);
    }
    // If the droid's picture is in no layer, the holder stays without a parent and `isBeamUp`
    // remains false.
    if (renderObject && renderObject->parent() != nullptr) {
        renderObject->parent()->addChild(beamHolder_);
    }
    // The holder's x axis points from the droid to the diver.
    beamHolder_->setRotation(std::atan2(dy, dx) * 180 / std::numbers::pi + 180);

    // Counts short lengths until less than or exactly one is left before the diver. If a short
    // piece were 30 long and the distance 100, `end` would go 30, 60, 90 and `steps` would be 3.
    // At one short length or less, no beam piece is drawn, only the impact.
    std::int32_t steps = 0;
    double end = 0;
    while (end < distance - SHORT_BEAM_LENGTH) {
        end += SHORT_BEAM_LENGTH;
        ++steps;
    }
    if (impact) {
        if (auto* clip = dynamic_cast<platform::MovieClip*>(impact.get())) {
            clip->gotoAndPlay(1);
        }
        impact->setX(end - impact->width());
        impact->setY(-impact->height() / 2);
    }
    auto place = [this](const std::string& art, double x) {
        auto piece = platform::assets().create(art);
        if (!piece) {
            return;
        }
        // The pieces are drawn about their own axis or below it: their middle goes on the beam's.
        const platform::Rectangle own = piece->getBounds(piece.get());
        piece->setX(x);
        // Bounds from -4 with height 8 give 0, while bounds from 0 with height 8 give -4; both
        // centre the piece on the axis.
        piece->setY(-(own.y + own.height / 2));
        // Index 0 puts each piece beneath the impact, which was added first and must stay on top.
        beamHolder_->addChildAt(piece, 0);
    };
    // Each long piece stands for two steps, so the pieces join without gaps only while a long one
    // is twice a short one. Three steps give one long piece, then a short one starting at its end.
    for (std::int32_t i = 0; i < steps / 2; ++i) {
        place(ART_LONG_BEAM, static_cast<double>(LONG_BEAM_LENGTH) * i);
    }
    if (steps % 2 == 1) {
        place(ART_SHORT_BEAM, static_cast<double>(LONG_BEAM_LENGTH) * (steps / 2));
    }
}

// May be called with no beam up, as `dispose` does; emptying the holder also drops the pieces of
// the last shot.
void CreatureAtlantisDroid::takeBeamDown() {
    if (auto* layer = beamHolder_->parent()) {
        layer->removeChild(beamHolder_.get());
    }
    beamHolder_->removeChildren();
}

// --- hits ---------------------------------------------------------------------------------------

void CreatureAtlantisDroid::attacked() {
    // Comparing the flag before and after the base call shows whether this hit started a reaction.
    // A hit during a running reaction leaves the look alone.
    const bool reacting = isHitAnim;
    Creature::attacked();
    if (!reacting && isHitAnim) {
        setAnimState(ANIMSTATE_HIT);
    }
}

void CreatureAtlantisDroid::damageResponse(std::int32_t strength, const std::string& damageClass) {
    const bool reacting = isHitAnim;
    Creature::damageResponse(strength, damageClass);
    if (!reacting && isHitAnim) {
        setAnimState(ANIMSTATE_HIT);
    }
}

void CreatureAtlantisDroid::hitResolving(bool survives) {
    if (survives) {
        // The hit state is held, so leaving it needs `force`. A droid that does not survive keeps
        // its look until `showDeadLook`.
        setAnimState(ANIMSTATE_IDLE, true);
    }
}

void CreatureAtlantisDroid::showDeadLook() {
    // Sets the frame directly and leaves `animState` as it was.
    sprite().setFrame(ANIM_FRAME_DEAD);
}

} // namespace game
