// Removal from either list moves the last element into the gap, so neither order lasts.
#include "game/effects/VisualEffectManager.h"

namespace game {

// Owns the running and the pooled particle effects. update() advances the running ones and moves
// each finished one to the pool for spawnEffect(), or disposes it if it is not cachable.
VisualEffectManager::~VisualEffectManager() {
    dispose();
}

void VisualEffectManager::dispose() {
    while (!activeList.empty()) {
        activeList.back()->dispose();
        activeList.pop_back();
    }
    while (!freeList.empty()) {
        freeList.back()->dispose();
        freeList.pop_back();
    }
}

void VisualEffectManager::update() {
    // Going backwards, the element moved into slot i has already had its update this frame.
    for (std::size_t i = activeList.size(); i-- > 0;) {
        auto& effect = activeList[i];
        effect->update();
        if (!effect->isFinished()) {
            continue;
        }
        std::unique_ptr<vorn::bitmapparticle::ParticleManager> finished = std::move(effect);
        activeList[i] = std::move(activeList.back());
        activeList.pop_back();
        if (finished->isCachable()) {
            freeList.push_back(std::move(finished));
        } else {
            finished->dispose();
        }
    }
}

} // namespace game
