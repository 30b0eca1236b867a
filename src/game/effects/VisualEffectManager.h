// The dive's registry of effects. A stand-in until the effects land: it owns the effects the
// dive asks for and steps nothing.
#pragma once

#include "game/effects/BubbleEffect.h"
#include "game/effects/DiveBellExplodeEffect.h"

#include <memory>
#include <vector>

namespace game {

class VisualEffectManager {
public:
    // A bubble effect drawing into `target`, owned by the registry.
    BubbleEffect* spawnBubbles(platform::DisplayObjectContainer* target) {
        bubbles.push_back(std::make_unique<BubbleEffect>(target));
        return bubbles.back().get();
    }
    DiveBellExplodeEffect* addEffect(std::unique_ptr<DiveBellExplodeEffect> effect) {
        bells.push_back(std::move(effect));
        return bells.back().get();
    }
    void update() {}
    void dispose() {
        bubbles.clear();
        bells.clear();
    }

    const std::vector<std::unique_ptr<BubbleEffect>>& bubbleEffects() const { return bubbles; }
    const std::vector<std::unique_ptr<DiveBellExplodeEffect>>& bellEffects() const { return bells; }

private:
    std::vector<std::unique_ptr<BubbleEffect>> bubbles;
    std::vector<std::unique_ptr<DiveBellExplodeEffect>> bells;
};

} // namespace game
