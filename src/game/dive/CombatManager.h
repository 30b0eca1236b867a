// The dive's combat rules: d20 attacks between the diver and the creatures, the area blows of
// mines and blasts, and the dice texts of the data files ("2d6"). Every damage call sends exactly
// one CombatEvent before it returns; the dive answers it (air spent, toughness lost).
#pragma once

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class Actor;
class Player;

class CombatManager : public platform::EventDispatcher {
public:
    static inline const std::string PLAYER_RECEIVED_DAMAGE = "Player received damage";
    static inline const std::string PLAYER_MISSES = "Player misses";
    static inline const std::string CREATURE_RECEIVED_DAMAGE = "Creature received damage";
    static inline const std::string CREATURE_MISSES = "Creature misses";

    // Reads the worn suit's attack and defence bonus once, here.
    explicit CombatManager(Player* playerRef);

    // Drops the diver; the attacks that need him then deal nothing.
    void dispose();

    // 1 + floor(r * sides) on the dive's gameplay draws: 1..sides, and 1 for 0 sides.
    std::int32_t dieRoll(std::int32_t sides);
    // The sum of a dice text: "2d6" is 2..12, "1D8" 1..8, "3" is 3, "d6" 0.
    std::int32_t diceRoll(const std::string& diceConfig);

    // A creature's attack on the diver with its own base attack, strength and damage dice.
    // Sends "Creature misses" or "Player received damage"; returns the damage.
    std::int32_t attackPlayer(const std::shared_ptr<Actor>& actor, std::int32_t baseAttack,
                              std::int32_t strength, const std::string& damageClass);
    // The diver's harpoon reaching a creature of that defence. Sends "Player misses" or
    // "Creature received damage"; returns the damage.
    std::int32_t attackCreature(const std::shared_ptr<Actor>& actor, std::int32_t defence);
    // Area blows, with no attack roll. An actor inside its own method passes
    // std::static_pointer_cast<Actor>(shared_from_this()).
    std::int32_t applyPlayerDamage(const std::shared_ptr<Actor>& actor, std::int32_t strength,
                                   const std::string& damageClass);
    std::int32_t applyCreatureDamage(const std::shared_ptr<Actor>& actor, std::int32_t strength,
                                     const std::string& damageClass);

    // The flags of the last attackPlayer or attackCreature; the area blows leave them alone.
    bool isCritical() const { return isCritical_; }
    bool isMiss() const { return isMiss_; }

    double attackPerkMultiplier() const { return attackPerkMultiplier_; }
    double defencePerkMultiplier() const { return defencePerkMultiplier_; }

private:
    bool shipPerkIs(const std::string& perk) const;
    void reportAttack(const std::string& assailant, const std::string& result) const;
    void send(const std::string& type, std::int32_t damage, bool critical,
              const std::shared_ptr<Actor>& actor, bool withBuffs);

    Player* playerRef;
    bool isCritical_ = false;
    bool isMiss_ = false;
    double attackPerkMultiplier_ = 0;
    double defencePerkMultiplier_ = 0;
};

} // namespace game
