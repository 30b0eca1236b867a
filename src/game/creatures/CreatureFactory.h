// Fills the actor factory's slots of the creature behaviours that have their class, one line a
// class; the dive does it when it starts.
#pragma once

namespace game {

class CreatureFactory {
public:
    static void install();
    static void uninstall();
};

} // namespace game
