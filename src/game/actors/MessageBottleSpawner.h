// The one-shot placeholder that becomes the next story bottle not yet found, when that bottle
// suits its depth; the bottle's top-left corner on the placeholder's position.
#pragma once

#include "game/actors/Spawner.h"

#include <string>

namespace game {

class MessageBottleSpawner : public Spawner {
public:
    static inline const std::string NO_BOTTLE = "Didn't generate an appropriate message bottle";

    using Spawner::Spawner;

    void spawned() override;
};

} // namespace game
