// The jellyfish's shared turn and frame: drift, arm the sting, glide, wobble and the hit's end.
#include "game/creatures/CreatureJellyfish.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "platform/random/Random.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AnimBitmap.h"

#include <vector>

namespace game {

// Gives the jellyfish one looping pulse and a turn made of arming the sting and drifting.
// chooseIntention sets isStingReady and asks drift for a tile, and update then carries out the
// glide over the following frames. The hit's end is handled only in frames where no glide is under
// way.
const std::array<std::int32_t, 36> CreatureJellyfish::IDLE_FRAMES = [] {
    std::array<std::int32_t, 36> frames{};
    for (size_t i = 0; i < frames.size(); ++i) {
        // Integer division holds a cell for three steps: 0 to 2 give cell 0, and 35 gives cell 11.
        frames[i] = static_cast<std::int32_t>(i / 3);
    }
    return frames;
}();

CreatureJellyfish::CreatureJellyfish(const ActorParts& parts, std::int32_t cellHeight,
                                     SpawnRule spawnRule)
    : Creature(parts, Art{31, cellHeight, 6, 2, false, 0}, spawnRule, HitReaction::Wobble) {
    sprite().addLoop(ANIM_IDLE, std::vector<std::int32_t>(IDLE_FRAMES.begin(), IDLE_FRAMES.end()),
                     true);
    sprite().play(ANIM_IDLE);
    // Jellyfish placed together pulse out of step; the look draws nothing from the rules' stream.
    sprite().setStep(static_cast<std::int32_t>(platform::random().cosmeticUniform() *
                                               static_cast<double>(IDLE_FRAMES.size())));
}

std::shared_ptr<TurnManagerIntention> CreatureJellyfish::chooseIntention() {
    const bool noStings =
        Main::inventory != nullptr &&
        Main::inventory->activeShipPerk() == std::optional<std::string>(PERK_NO_STINGS);
    // The perk only stops the sting from being armed again; a sting that is already armed is not
    // cleared here.
    if (!noStings) {
        isStingReady = true;
    }
    // A null from drift means no move this turn.
    if (TileNode* tile = drift()) {
        return intention(TurnManagerIntention::MOVE, tile);
    }
    return intention(TurnManagerIntention::NONE);
}

void CreatureJellyfish::update() {
    if (sleepTest()) {
        return;
    }
    advanceSprite();
    if (glide()) {
        return;
    }
    Actor::update();
    hitEnd();
}

} // namespace game
