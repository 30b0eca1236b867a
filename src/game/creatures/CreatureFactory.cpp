// The creature classes in the factory's slots.
#include "game/creatures/CreatureFactory.h"

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/creatures/CreatureAtlantisDroid.h"
#include "game/creatures/CreatureCrab.h"
#include "game/creatures/CreatureLongFish.h"
#include "game/creatures/CreatureMutoid.h"
#include "game/creatures/CreatureProbe.h"
#include "game/creatures/CreaturePufferfish.h"
#include "game/creatures/CreatureShark.h"
#include "game/creatures/CreatureSmallJellyfish.h"
#include "game/creatures/CreatureTallJellyfish.h"
#include "game/creatures/CreatureTang.h"
#include "game/creatures/RefineryCore.h"

#include <memory>
#include <string>

namespace game {

namespace {
// Connects behaviour names to creature classes by registering a maker for each name with
// ActorManager. The template builds the maker from the class alone, so a class fits if it can be
// constructed from ActorParts. Makers return shared pointers, which creatures need in order to
// hand themselves on through shared_from_this. Call install before actors of these behaviours are
// made, and uninstall to empty the same slots.
template <class T> void fill(const std::string& behaviour) {
    ActorManager::setMaker(behaviour, [](const ActorParts& parts) -> std::shared_ptr<Actor> {
        return std::make_shared<T>(parts);
    });
}
} // namespace

// A new creature class needs its line here and its name in the uninstall list; both now hold the
// same eleven names.
void CreatureFactory::install() {
    fill<CreatureSmallJellyfish>(ActorDef::BEHAVIOUR_CREATURESMALLJELLYFISH);
    fill<CreatureTallJellyfish>(ActorDef::BEHAVIOUR_CREATURETALLJELLYFISH);
    fill<CreatureProbe>(ActorDef::BEHAVIOUR_CREATUREPROBE);
    fill<CreatureShark>(ActorDef::BEHAVIOUR_CREATURESHARK);
    fill<CreatureLongFish>(ActorDef::BEHAVIOUR_CREATURELONGFISH);
    fill<CreatureTang>(ActorDef::BEHAVIOUR_CREATURETANG);
    fill<CreaturePufferfish>(ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    fill<CreatureCrab>(ActorDef::BEHAVIOUR_CREATURECRAB);
    fill<CreatureMutoid>(ActorDef::BEHAVIOUR_CREATUREMUTOID);
    fill<CreatureAtlantisDroid>(ActorDef::BEHAVIOUR_CREATUREATLANTISDROID);
    fill<RefineryCore>(ActorDef::BEHAVIOUR_REFINERYCORE);
}

void CreatureFactory::uninstall() {
    // The list holds addresses of the names, so no strings are copied for the loop.
    for (const std::string* behaviour :
         {&ActorDef::BEHAVIOUR_CREATURESMALLJELLYFISH, &ActorDef::BEHAVIOUR_CREATURETALLJELLYFISH,
          &ActorDef::BEHAVIOUR_CREATUREPROBE, &ActorDef::BEHAVIOUR_CREATURESHARK,
          &ActorDef::BEHAVIOUR_CREATURELONGFISH, &ActorDef::BEHAVIOUR_CREATURETANG,
          &ActorDef::BEHAVIOUR_CREATUREPUFFERFISH, &ActorDef::BEHAVIOUR_CREATURECRAB,
          &ActorDef::BEHAVIOUR_CREATUREMUTOID, &ActorDef::BEHAVIOUR_CREATUREATLANTISDROID,
          &ActorDef::BEHAVIOUR_REFINERYCORE}) {
        ActorManager::clearMaker(*behaviour);
    }
}

} // namespace game
