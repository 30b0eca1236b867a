// The dive's particle effects: the live ones, advanced every frame while the dive runs, and the
// finished reusable ones, handed out again by class.
#pragma once

#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class DisplayObjectContainer;
}

namespace game {

class VisualEffectManager {
public:
    VisualEffectManager() = default;
    ~VisualEffectManager();
    VisualEffectManager(const VisualEffectManager&) = delete;
    VisualEffectManager& operator=(const VisualEffectManager&) = delete;

    // Disposes every effect, live or pooled. Harmless twice.
    void dispose();

    // An effect the caller built itself (the one-shot break-ups); returned for its trigger.
    template <class E> E* addEffect(std::unique_ptr<E> effectToAdd) {
        E* effect = effectToAdd.get();
        activeList.push_back(std::move(effectToAdd));
        return effect;
    }

    // A pooled effect of class E re-armed at the world point, or a new one. The caller triggers
    // it in the same frame.
    template <class E>
    E* spawnEffect(platform::DisplayObjectContainer* layer, std::int32_t spawnX,
                   std::int32_t spawnY) {
        for (std::size_t i = freeList.size(); i-- > 0;) {
            if (auto* pooled = dynamic_cast<E*>(freeList[i].get())) {
                std::unique_ptr<vorn::bitmapparticle::ParticleManager> taken =
                    std::move(freeList[i]);
                freeList[i] = std::move(freeList.back());
                freeList.pop_back();
                pooled->init(layer, spawnX, spawnY);
                activeList.push_back(std::move(taken));
                return pooled;
            }
        }
        auto made = std::make_unique<E>(layer, spawnX, spawnY);
        E* effect = made.get();
        activeList.push_back(std::move(made));
        return effect;
    }

    // One frame of every live effect; the finished ones are pooled or disposed.
    void update();

    const std::vector<std::unique_ptr<vorn::bitmapparticle::ParticleManager>>&
    activeEffects() const {
        return activeList;
    }
    const std::vector<std::unique_ptr<vorn::bitmapparticle::ParticleManager>>& freeEffects() const {
        return freeList;
    }

private:
    std::vector<std::unique_ptr<vorn::bitmapparticle::ParticleManager>> activeList;
    std::vector<std::unique_ptr<vorn::bitmapparticle::ParticleManager>> freeList;
};

} // namespace game
