// The probe: drift, collection and destruction.
#include "game/creatures/CreatureProbe.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileNode.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AudioManager.h"

namespace game {

// Drifts whenever a tile is open and ends in one of two ways. A tap or a touch leads to collected,
// which pays the coins, counts the probe and floats its picture off; damage leads to
// damageResponse, which pops the picture off and pays nothing. Both set isRemove and dispatch
// COMPLETE, and both return at once if isRemove is already set, so a probe is paid or destroyed a
// single time. The shown cell follows the glide, from onMoveStarted to onArrival.
CreatureProbe::CreatureProbe(const ActorParts& parts)
    : Creature(parts, Art{31, 31, 3, 1, false, 0}, SpawnRule::Centre, HitReaction::None),
      subType_(parts.text("subType").value_or("")) {
    setAnimState(ANIM_NEUTRAL);
}

void CreatureProbe::setAnimState(const std::string& state) {
    std::int32_t cell = 0;
    if (state == ANIM_NEUTRAL) {
        cell = ANIM_FRAME_NEUTRAL;
    } else if (state == ANIM_LEFT) {
        cell = ANIM_FRAME_LEFT;
    } else if (state == ANIM_RIGHT) {
        cell = ANIM_FRAME_RIGHT;
    } else {
        return;
    }
    animState = state;
    sprite().setFrame(cell);
}

std::vector<TileNode*> CreatureProbe::queryNextMove() {
    // Claimed only while it glides: the tile it is about to drift into stays open to others.
    return {isMovingToTarget && targetNode != nullptr ? targetNode : originTile};
}

void CreatureProbe::update() {
    if (sleepTest()) {
        return;
    }
    bob();
    if (glide()) {
        return;
    }
    Actor::update();
}

// The points are counted but not asked for here: a drift is taken whenever drift offers a tile.
std::shared_ptr<TurnManagerIntention> CreatureProbe::queryIntention() {
    ++actionPoints;
    if (TileNode* tile = drift()) {
        return intention(TurnManagerIntention::MOVE, tile);
    }
    return intention(TurnManagerIntention::NONE);
}

// A step straight up or down has equal x on both tiles and so shows the left cell.
void CreatureProbe::onMoveStarted(TileNode* tile) {
    const bool right = originTile != nullptr && tile->pos.x > originTile->pos.x;
    setAnimState(right ? ANIM_RIGHT : ANIM_LEFT);
}

void CreatureProbe::onArrival() {
    setAnimState(ANIM_NEUTRAL);
}

void CreatureProbe::tapped() {
    collected();
}

void CreatureProbe::collided() {
    collected();
}

void CreatureProbe::collected() {
    if (isRemove) {
        return;
    }
    if (Main::audio != nullptr) {
        Main::audio->play(COLLECT_SOUND);
    }
    // A probe worth 0 coins skips the payout but is still counted and floated off.
    const std::int32_t coins = stats_.coinValue;
    if (coins > 0) {
        if (Main::inventory != nullptr) {
            Main::inventory->addCoins(coins);
        }
        if (Main::hudMan != nullptr) {
            Main::hudMan->triggerCollectAnim(worldX, worldY, coins);
        }
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportProbeCollected(subType_);
    }
    if (Main::hudMan != nullptr) {
        Main::hudMan->triggerFloatOffAnim(snapshot(), worldX, worldY);
    }
    isRemove = true;
    dispatchEvent(COMPLETE);
}

// Strength and damage class are ignored, so even the weakest damage ends it.
void CreatureProbe::damageResponse(std::int32_t, const std::string&) {
    if (isRemove) {
        return;
    }
    if (Main::hudMan != nullptr) {
        Main::hudMan->triggerPopOffAnim(snapshot(), worldX, worldY);
    }
    isRemove = true;
    dispatchEvent(COMPLETE);
}

} // namespace game
