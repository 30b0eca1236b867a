// The turn engine stand-in.
#include "game/dive/TurnManager.h"

namespace game {

void TurnManager::reportUserAction(const std::string&, TileNode*) {}

void TurnManager::dispose() {
    gameRef = nullptr;
    playerRef = nullptr;
}

} // namespace game
