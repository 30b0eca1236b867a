// A one-shot placeholder that becomes a creature of its kind suited to its depth: it leaves
// the tiles for good, writes itself into the creature picker's shared template, spawns it and
// goes.
#pragma once

#include "game/actors/Spawner.h"

#include <string>

namespace game {

class CreatureSpawner : public Spawner {
public:
    static inline const std::string NO_CREATURE = "Didn't generate an appropriate creature";

    using Spawner::Spawner;

    void spawned() override;

protected:
    // The creature picker's kind word.
    virtual const std::string& kind() const = 0;
    // A last change to the written template before it is spawned.
    virtual void place(ActorDef& creature) const { (void)creature; }
};

} // namespace game
