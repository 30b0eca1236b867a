// The core's harpoon roll, its fuse on area damage, the wobble that times the fuse, and the blast.
#include "game/creatures/RefineryCore.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Blast.h"
#include "game/dive/Game.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AudioManager.h"

#include <vector>

namespace game {

RefineryCore::RefineryCore(const ActorParts& parts)
    : Creature(parts, Art{CELL_SIZE, CELL_SIZE, 3, 2, false, 0}, SpawnRule::None,
               HitReaction::None) {
    sprite().addLoop(ANIM_IDLE, std::vector<std::int32_t>(IDLE_FRAMES.begin(), IDLE_FRAMES.end()),
                     true);
    sprite().play(ANIM_IDLE);
    animState = "idle";
}

std::optional<std::string> RefineryCore::firstSightStep() const {
    return utils::TutorialManager::REFINERYCORE;
}

void RefineryCore::showExplosion() {
    const std::int32_t x = worldX + pictureWidth() / 2 - Main::tileWidth / 2;
    const std::int32_t y = worldY + pictureHeight() / 2 - Main::tileHeight / 2;
    if (Game::vfxMan != nullptr) {
        Game::vfxMan->spawnEffect<MineExplodeEffect>(Game::foreground, x, y)->burst(x, y);
    }
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_EXPLOSION);
    }
}

void RefineryCore::attacked() {
    if (isRemove) {
        dispatchEvent(COMPLETE);
        return;
    }
    // Rolled even when the shot goes unanswered: every harpoon takes its draws.
    const Shot shot = takeShot();
    if (isHitAnim) {
        // Already fused or shaking: nobody else would answer this shot.
        dispatchEvent(COMPLETE);
        return;
    }
    if (toughness <= 0) {
        showExplosion();
    }
    if (shot.damage > 0) {
        flash();
    }
    if (shot.miss) {
        dispatchEvent(COMPLETE);
        return;
    }
    wobble();
    isHitAnim = true;
    isPlayerHit = true;
}

void RefineryCore::damageResponse(std::int32_t, const std::string&) {
    // Any blow sets it off, whatever its strength; a running reaction keeps its course.
    if (isHitAnim || isRemove || isExploded) {
        return;
    }
    showExplosion();
    toughness = 0;
    flash();
    wobble();
    isHitAnim = true;
    isPlayerHit = false;
}

void RefineryCore::update() {
    if (Game::actorMan != nullptr && Game::actorMan->isSleep(*this)) {
        // Back in the tiles; only a harpoon's turn is waiting on it.
        if (isPlayerHit) {
            isPlayerHit = false;
            dispatchEvent(COMPLETE);
        }
        return;
    }
    advanceSprite();
    Actor::update();
    if (!isHitAnim || wobbling()) {
        return;
    }
    if (toughness <= 0) {
        isRemove = true;
        if (!isExploded) {
            isExploded = true;
            Blast::strike(*this, originTile, stats_.strength, stats_.damageClass);
            if (Main::playerStats != nullptr) {
                Main::playerStats->reportRefineryCoreDestroyed();
            }
        }
    }
    isHitAnim = false;
    if (isPlayerHit) {
        isPlayerHit = false;
        dispatchEvent(COMPLETE);
    }
}

} // namespace game
