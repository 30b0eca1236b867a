// The combat outcome's copy and diagnostic form.
#include "game/dive/CombatEvent.h"

namespace game {

// Copies a combat outcome by passing its type and five fields through the constructor, and writes
// the same fields out as text. The copy refers to the same actor without keeping it alive. A new
// field has to be added to both methods, or it is lost from copies and traces.
std::shared_ptr<platform::Event> CombatEvent::clone() const {
    return std::make_shared<CombatEvent>(type(), damageDealt, isCritical, creatureRef, isAttBuff,
                                         isDefBuff);
}

std::string CombatEvent::toString() const {
    const auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
    // The creature shows as "none" both when it was never set and when the actor has since been
    // destroyed.
    return formatFields("CombatEvent", "damageDealt=" + std::to_string(damageDealt) +
                                           " isCritical=" + flag(isCritical) +
                                           " creature=" + (creatureRef.expired() ? "none" : "set") +
                                           " isAttBuff=" + flag(isAttBuff) +
                                           " isDefBuff=" + flag(isDefBuff));
}

} // namespace game
