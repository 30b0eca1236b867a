// One outcome of the dive's combat rules: who was struck, how hard, whether it was a critical
// blow, and which of the diver's buffs were running at the time.
#pragma once

#include "platform/events/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class Actor;

class CombatEvent : public platform::Event {
public:
    CombatEvent(std::string type, std::int32_t damageDealt, bool isCritical,
                std::weak_ptr<Actor> creatureRef, bool isAttBuff = false, bool isDefBuff = false)
        : Event(std::move(type)), damageDealt(damageDealt), isCritical(isCritical),
          creatureRef(std::move(creatureRef)), isAttBuff(isAttBuff), isDefBuff(isDefBuff) {}

    // 0 for a miss.
    std::int32_t damageDealt;
    bool isCritical;
    // The creature or object that struck or was struck.
    std::weak_ptr<Actor> creatureRef;
    bool isAttBuff;
    bool isDefBuff;

    std::shared_ptr<platform::Event> clone() const override;
    std::string toString() const override;
};

} // namespace game
