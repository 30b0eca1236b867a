// The pufferfish's patrol, its puff and blast, its two-grid picture and its small tap area.
#include "game/creatures/CreaturePufferfish.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObjectContainer.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmapDual.h"
#include "vorn/utils/AnimEvent.h"

namespace game {

namespace {
// Swims a row back and forth until the diver is near or a hit lands, then swells and strikes the
// tiles around it once. Both triggers pass through setBehaviourState into puff, which sets
// isPuffed; that flag then decides the area occupied, the tap area, the idle loop and whether
// intentions are carried out. chooseIntention counts the puffed turns down and starts the
// deflating. Loop ends finish the picture changes, and the end of the turn loop also flips dir and
// reports COMPLETE.
constexpr int E = TileNode::EAST;
constexpr int W = TileNode::WEST;

// The big cells in one strip, the small ones numbered 15 a row below it, drawn in the centre.
const Creature::Art BIG_GRID{CreaturePufferfish::CANVAS, CreaturePufferfish::CANVAS, 5, 1, true, 1};
// The big strip is 93 high, three rows of 31, and 3 * 15 = 45, so the small loops start at cell
// 45.
const Creature::SecondGrid SMALL_GRID{31, 31, 15, 2, 31, 31};
} // namespace

CreaturePufferfish::CreaturePufferfish(const ActorParts& parts)
    : Creature(parts, BIG_GRID, SMALL_GRID, SpawnRule::Centre, HitReaction::Wobble) {
    behaviourState = BEHAVIOURSTATE_PATROLLING;
    auto& pic = dualSprite();
    pic.addLoop(1, ANIM_PUFF, {1, 2});
    pic.addLoop(1, ANIM_DEFLATE, {1, 0});
    pic.addLoop(1, ANIM_PUFFED_IDLE, {2, 3}, true);
    pic.addLoop(2, ANIM_SWIM, {45, 46, 47, 48, 49, 50}, true);
    pic.addLoop(2, ANIM_TURN, {51, 52, 53, 54, 55, 56, 57, 58});
    pic.addLoop(2, ANIM_SMALL_IDLE, {60, 60, 61, 61, 62, 62, 63, 63, 64, 64, 65, 65}, true);
    pic.addEventListener(
        vorn::utils::AnimEvent::LOOP_COMPLETE, [this](platform::Event& e) { onLoopComplete(e); },
        listening);
    setAnimState(ANIMSTATE_IDLE);
}

void CreaturePufferfish::dispose() {
    // No loop end may reach a creature that is being taken down.
    listening.reset();
    Creature::dispose();
}

// The idle look depends on isPuffed, so the flag has to be right before a puff or deflate loop
// ends and asks for idle. Asking for the present state does not restart its loop.
void CreaturePufferfish::setAnimState(const std::string& state) {
    if (state == animState) {
        return;
    }
    auto& pic = dualSprite();
    const auto show = [&pic](std::int32_t grid, std::int32_t loop) {
        pic.setSheet(grid);
        pic.play(loop);
    };
    if (state == ANIMSTATE_IDLE) {
        if (isPuffed) {
            show(1, ANIM_PUFFED_IDLE);
        } else {
            show(2, ANIM_SMALL_IDLE);
        }
    } else if (state == ANIMSTATE_SWIM) {
        show(2, ANIM_SWIM);
    } else if (state == ANIMSTATE_TURN) {
        show(2, ANIM_TURN);
    } else if (state == ANIMSTATE_PUFF) {
        show(1, ANIM_PUFF);
    } else if (state == ANIMSTATE_DEFLATE) {
        show(1, ANIM_DEFLATE);
    } else {
        return;
    }
    animState = state;
}

void CreaturePufferfish::onLoopComplete(platform::Event& event) {
    const auto* anim = dynamic_cast<const vorn::utils::AnimEvent*>(&event);
    if (anim == nullptr) {
        return;
    }
    // The sheet is compared because loop ids repeat between grids: 0 is the puff on sheet 1 and
    // the swim on sheet 2. These two loops send no COMPLETE, as neither is started by performing
    // an intention.
    if (anim->sheetId == 1 && (anim->loopId == ANIM_PUFF || anim->loopId == ANIM_DEFLATE)) {
        setAnimState(ANIMSTATE_IDLE);
        return;
    }
    if (anim->sheetId == 2 && anim->loopId == ANIM_TURN) {
        // The art faces right: a fish that faced right turns to the mirrored picture.
        const bool mirrored = dir > 0;
        showMirrored(dualSprite(), mirrored);
        // The facing changes only when the turn loop is over: dir 1 gives mirrored and becomes -1,
        // and -1 becomes 1.
        dir = mirrored ? -1 : 1;
        setAnimState(ANIMSTATE_IDLE);
        dispatchEvent(COMPLETE);
    }
}

// Puffing goes through puff, which sets behaviourState itself. A fish already puffed ignores the
// request, so its blast and its countdown are not started again.
void CreaturePufferfish::setBehaviourState(const std::string& state) {
    if (state == BEHAVIOURSTATE_PUFF) {
        if (!isPuffed) {
            puff();
        }
        return;
    }
    behaviourState = state;
}

void CreaturePufferfish::spawned() {
    Creature::spawned();
    const bool tougher =
        Main::inventory != nullptr &&
        Main::inventory->activeShipPerk() == std::optional<std::string>(PERK_TOUGHER_PUFFERS);
    if (tougher && actorDef) {
        // From the record each time, so a fish that slept and came back is not tougher still.
        toughness = actorDef->toughness * 10;
    }
}

// Without a new origin the present tile is the centre. Small, it takes up that one tile; puffed,
// the whole block.
std::vector<TileNode*> CreaturePufferfish::getAreaOccupied(TileNode* newOrigin) {
    TileNode* centre = newOrigin != nullptr ? newOrigin : originTile;
    if (!isPuffed) {
        return {centre};
    }
    return blockAround(centre);
}

platform::Rectangle CreaturePufferfish::tapBounds() const {
    return isPuffed ? Creature::tapBounds() : originTileTapBounds();
}

platform::Point CreaturePufferfish::glideOwnPoint() const {
    return {static_cast<double>(worldX + pictureWidth() / 2),
            static_cast<double>(worldY + pictureHeight() / 2)};
}

void CreaturePufferfish::onGlideSnap() {
    // Only the swim gives way to idle, so a puff begun during the glide keeps its picture.
    if (animState == ANIMSTATE_SWIM) {
        setAnimState(ANIMSTATE_IDLE);
    }
}

void CreaturePufferfish::update() {
    if (sleepTest()) {
        return;
    }
    bob();
    if (glide()) {
        return;
    }
    Actor::update();
    hitEnd();
    advanceSprite();
}

std::shared_ptr<TurnManagerIntention> CreaturePufferfish::chooseIntention() {
    if (behaviourState == BEHAVIOURSTATE_PUFF) {
        // The count is compared before it drops: from 3, three calls see 3, 2 and 1 and wait, and
        // the fourth sees 0 and deflates. isPuffed is cleared first so that the deflate loop ends
        // in the small idle.
        if (puffRemaining-- <= 0) {
            isPuffed = false;
            behaviourState = BEHAVIOURSTATE_PATROLLING;
            setAnimState(ANIMSTATE_DEFLATE);
        }
        return intention(TurnManagerIntention::NONE);
    }
    // A move takes no points, so this gate stays open while the way is free. A blocked way sets
    // them to 0, and the fish must save up moveCost again before it swims on.
    if (actionPoints < stats_.moveCost) {
        return intention(TurnManagerIntention::NONE);
    }
    TileNode* ahead = neighbour(originTile, dir < 0 ? W : E);
    TileNode* behind = neighbour(originTile, dir < 0 ? E : W);
    if (isValidTile(ahead)) {
        // Once under way it swims a tile a turn until something blocks it.
        return intention(TurnManagerIntention::MOVE, ahead);
    }
    actionPoints = 0;
    if (isValidTile(behind)) {
        return intention(TurnManagerIntention::TURN_AROUND);
    }
    return intention(TurnManagerIntention::NONE);
}

void CreaturePufferfish::performIntention(const std::shared_ptr<TurnManagerIntention>& intention) {
    // A puffed fish drops whatever was chosen, even a move picked before it swelled, and reports
    // at once.
    if (isPuffed) {
        dispatchEvent(COMPLETE);
        return;
    }
    if (intention && intention->type == TurnManagerIntention::MOVE && !isRemove) {
        setAnimState(ANIMSTATE_SWIM);
    }
    Creature::performIntention(intention);
}

void CreaturePufferfish::performOther(const std::shared_ptr<TurnManagerIntention>& intention) {
    if (intention->type == TurnManagerIntention::TURN_AROUND) {
        // COMPLETE waits for the end of this loop, in onLoopComplete.
        setAnimState(ANIMSTATE_TURN);
        return;
    }
    dispatchEvent(COMPLETE);
}

void CreaturePufferfish::postTurnUpdate() {
    if (!isPuffed && Game::actorMan != nullptr && Game::actorMan->isPlayerNeighbour(originTile)) {
        setBehaviourState(BEHAVIOURSTATE_PUFF);
    }
}

void CreaturePufferfish::puff() {
    if (renderObject && renderObject->parent() != nullptr) {
        // Puffed, it swells behind everything of its layer, the diver included.
        renderObject->parent()->setChildIndex(renderObject.get(), 0);
    }
    // Set before the blast: if a victim's own blast strikes back, setBehaviourState finds this
    // fish puffed and does not call puff again, so two neighbours can't set each other off without
    // end.
    isPuffed = true;
    setAnimState(ANIMSTATE_PUFF);
    behaviourState = BEHAVIOURSTATE_PUFF;
    puffRemaining = PUFF_DURATION;

    const std::vector<TileNode*> tiles = blockAround(originTile);
    bool broke = false;
    for (TileNode* tile : tiles) {
        if (tile->isSolid) {
            tile->destroy();
            broke = true;
        }
    }
    if (broke && Game::tileLayer1 != nullptr) {
        Game::tileLayer1->viewportMoved();
    }
    if (Game::actorMan == nullptr) {
        return;
    }
    // One list before anyone reacts: a chained blast cannot add to it or bring this fish back.
    std::vector<std::shared_ptr<Actor>> victims;
    // Shared pointers keep each victim alive through the loop, even if an earlier reaction removes
    // it from the game.
    for (Actor* actor : Game::actorMan->getActorsInTiles(tiles)) {
        if (actor != this) {
            victims.push_back(std::static_pointer_cast<Actor>(actor->shared_from_this()));
        }
    }
    std::int32_t kills = 0;
    for (const auto& victim : victims) {
        // A kill counts only when this blow takes toughness from above 0 to 0 or less: 2 to 0
        // counts, while a victim already at 0 does not. Chests are left out.
        const std::int32_t before = victim->toughness;
        victim->damageResponse(stats_.strength, stats_.damageClass);
        if (victim->type() != std::optional<std::string>("Chest") && before > 0 &&
            victim->toughness <= 0) {
            ++kills;
        }
    }
    if (kills > 0 && Main::playerStats != nullptr) {
        Main::playerStats->reportPufferKill(kills);
    }
    // The diver is struck apart from the other victims and after them, if he is on the fish's own
    // tile or a neighbour of it.
    if (Game::combatMan != nullptr && (Game::actorMan->isPlayerInTile(originTile) ||
                                       Game::actorMan->isPlayerNeighbour(originTile))) {
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        Game::combatMan->applyPlayerDamage(self, stats_.strength, stats_.damageClass);
    }
}

void CreaturePufferfish::showDeadLook() {
    // The dead cell is on the big grid, so even a fish killed while small switches to sheet 1.
    auto& pic = dualSprite();
    pic.setSheet(1);
    pic.setFrame(FRAME_DEAD);
}

} // namespace game
