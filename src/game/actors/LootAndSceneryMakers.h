// Fills the factory's slots of the chests, the two loot classes and the two scenery classes.
#pragma once

namespace game {

void installLootAndSceneryMakers();

} // namespace game
