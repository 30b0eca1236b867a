// Puts the mine and the lantern into their behaviours' factory slots.
#pragma once

namespace game {

// Harmless to call again; every dive calls it before its actors are built.
void registerMineLanternMakers();

} // namespace game
