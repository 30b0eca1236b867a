// A loot item that drifts after it falls out of a broken block.
#include "game/actors/FloatingLoot.h"

namespace game {

void FloatingLoot::impulse(double, double) {}

} // namespace game
