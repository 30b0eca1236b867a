// The dive's combat rules. A stand-in until the diver's tools land: it names the four results
// the dive listens to and never sends one.
#pragma once

#include "platform/events/EventDispatcher.h"

#include <string>

namespace game {

class Player;

class CombatManager : public platform::EventDispatcher {
public:
    static inline const std::string PLAYER_RECEIVED_DAMAGE = "Player received damage";
    static inline const std::string PLAYER_MISSES = "Player misses";
    static inline const std::string CREATURE_RECEIVED_DAMAGE = "Creature received damage";
    static inline const std::string CREATURE_MISSES = "Creature misses";

    explicit CombatManager(Player* playerRef) : playerRef(playerRef) {}
    void dispose() { playerRef = nullptr; }

private:
    Player* playerRef;
};

} // namespace game
