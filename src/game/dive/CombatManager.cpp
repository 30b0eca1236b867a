// The d20 rules of the dive: to-hit rolls, confirmed criticals, the suit and ship perks, and the
// statistics of each attack.
#include "game/dive/CombatManager.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/Player.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace game {

namespace {

// Settles blows between the diver and creatures, each ending in a damage number that is both sent
// as an event and returned. The attacks roll a d20 against the defence, roll damage dice on a hit,
// apply the perk share and set the miss and critical flags before the event goes out, so listeners
// can read them. The area blows go straight to the damage dice and touch neither flags nor
// statistics. All rolls draw on one shared random stream, so adding, removing or reordering a roll
// changes the results of a seeded run.
constexpr std::int32_t D20 = 20;

// A piece of a dice text as a whole number, or nothing when it is not one.
std::optional<std::int32_t> wholeNumber(std::string_view piece) {
    // The cast matters: isspace is undefined for a negative char, which a non-ASCII byte can be.
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front())) != 0) {
        piece.remove_prefix(1);
    }
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back())) != 0) {
        piece.remove_suffix(1);
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be used up: "2x" stops early and gives nothing, as does a number too
    // large for 32 bits. A minus sign is accepted.
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size()) {
        return std::nullopt;
    }
    return value;
}

// The share of a damage that a perk percentage gives or takes, truncated toward zero.
std::int32_t share(std::int32_t damage, double multiplier) {
    // A damage of 7 at 0.25 is 1.75, so the share is 1.
    return static_cast<std::int32_t>(std::trunc(damage * multiplier));
}

} // namespace

CombatManager::CombatManager(Player* playerRef) : playerRef(playerRef) {
    if (Main::inventory != nullptr) {
        // A bonus of 15 becomes 0.15. With no inventory both multipliers stay 0 and the perk
        // shares come to nothing.
        attackPerkMultiplier_ = Main::inventory->activeAttPerkBonus() / 100.0;
        defencePerkMultiplier_ = Main::inventory->activeDefPerkBonus() / 100.0;
    }
}

void CombatManager::dispose() {
    // The diver is not owned here, so only the pointer is cleared. Later attacks read 0 or an
    // empty dice text in his place, and events carry no buffs.
    playerRef = nullptr;
}

std::int32_t CombatManager::dieRoll(std::int32_t sides) {
    // A draw of 0.5 with 20 sides gives floor(10) + 1 = 11.
    return 1 + static_cast<std::int32_t>(std::floor(platform::random().uniform() * sides));
}

std::int32_t CombatManager::diceRoll(const std::string& diceConfig) {
    std::string text = diceConfig;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view view(text);
    const std::size_t cut = view.find('d');
    const std::string_view countPiece = view.substr(0, cut);
    // A second "d" and what follows it are not part of the sides.
    std::string_view sidesPiece;
    // Without this check, npos + 1 would wrap to 0 and a text with no "d" would be taken as its
    // own number of sides.
    if (cut != std::string_view::npos) {
        sidesPiece = view.substr(cut + 1);
        sidesPiece = sidesPiece.substr(0, sidesPiece.find('d'));
    }

    const std::optional<std::int32_t> count = wholeNumber(countPiece);
    const std::optional<std::int32_t> sides = wholeNumber(sidesPiece);
    // Missing sides are reported only when there is a "d"; a plain number is a valid text.
    if (!count || (cut != std::string_view::npos && !sides)) {
        platform::trace("Combat: dice text \"" + diceConfig +
                        "\" is not N or NdM; a missing number counts as 0");
    }
    // Wide enough that no count of rolls overflows before the clamp.
    std::int64_t sum = 0;
    // A plain "3" has 0 sides, and a die of 0 sides gives 1, so three rolls add up to 3. "d6" has
    // no count, so nothing is rolled.
    for (std::int32_t i = 0; i < count.value_or(0); ++i) {
        sum += dieRoll(sides.value_or(0));
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t CombatManager::attackPlayer(const std::shared_ptr<Actor>& actor,
                                         std::int32_t baseAttack, std::int32_t strength,
                                         const std::string& damageClass) {
    const std::int32_t roll = dieRoll(D20);
    isCritical_ = false;
    isMiss_ = false;
    std::int32_t damage = 0;
    const std::int32_t defence = playerRef != nullptr ? playerRef->defence() : 0;
    // With base attack 3 and strength 2 this is 5; against a defence of 15 a roll of 11 hits (16),
    // while 10 only equals it and does not.
    const std::int32_t attack = baseAttack + strength;

    // A 1 misses whatever the totals are; a 20 gets through whatever the defence is.
    if (roll <= 1) {
        isMiss_ = true;
        reportAttack(utils::PlayerStats::ASSAILANT_CREATURE, utils::PlayerStats::ATTACK_MISS);
    } else if (roll >= D20 || attack + roll > defence) {
        damage = diceRoll(damageClass) + strength;
        if (roll >= D20) {
            // A 20 needs a second roll that would itself hit to become critical. If it fails, the
            // first damage stands.
            const std::int32_t confirm = dieRoll(D20);
            if (confirm > 1 && attack + confirm > defence) {
                // The dice are rolled afresh and strength is added again, rather than doubling the
                // first result. With "1d8" and strength 2, rolls of 5 and 3 give 7 + 5 = 12.
                damage += diceRoll(damageClass) + strength;
                isCritical_ = true;
                reportAttack(utils::PlayerStats::ASSAILANT_CREATURE,
                             utils::PlayerStats::ATTACK_CRITICAL);
            }
        } else {
            reportAttack(utils::PlayerStats::ASSAILANT_CREATURE, utils::PlayerStats::ATTACK_HIT);
        }
        // Taken from the total after any critical: 12 at 0.25 loses 3 and leaves 9.
        damage -= share(damage, defencePerkMultiplier_);
    }

    if (isMiss_) {
        send(CREATURE_MISSES, 0, false, actor, true);
    } else {
        // A roll that neither missed nor beat the defence also comes here, with a damage of 0.
        send(PLAYER_RECEIVED_DAMAGE, damage, isCritical_, actor, true);
    }
    return damage;
}

std::int32_t CombatManager::attackCreature(const std::shared_ptr<Actor>& actor,
                                           std::int32_t defence) {
    const std::int32_t roll = dieRoll(D20);
    isCritical_ = false;
    isMiss_ = false;
    // A graze unless the roll misses or hits.
    std::int32_t damage = 1;
    const std::int32_t strength = playerRef != nullptr ? playerRef->strength() : 0;
    const std::int32_t attack = (playerRef != nullptr ? playerRef->baseAttack() : 0) + strength;
    const std::string damageClass = playerRef != nullptr ? playerRef->damageClass() : "";
    const bool alwaysCritical = shipPerkIs(utils::InventoryManager::SHIP_PERK_ALWAYSCRITICAL);
    // Strength widens the range that threatens a critical: at strength 3 a roll of 17 or more
    // does. Such a roll also hits, whatever the defence.
    const bool threat = roll >= D20 - strength;

    // Tested before the threat and the ship perk, so a 1 misses even with the always-critical
    // perk.
    if (roll <= 1) {
        damage = 0;
        isMiss_ = true;
        reportAttack(utils::PlayerStats::ASSAILANT_PLAYER, utils::PlayerStats::ATTACK_MISS);
    } else if (threat || attack + roll > defence || alwaysCritical) {
        damage = diceRoll(damageClass) + strength;
        if (threat || alwaysCritical) {
            // Rolled even when the perk makes the result certain, so the perk does not change the
            // number of draws at this step.
            const std::int32_t confirm = dieRoll(D20);
            if ((confirm > 1 && attack + confirm > defence) || alwaysCritical) {
                damage += diceRoll(damageClass) + strength;
                isCritical_ = true;
                reportAttack(utils::PlayerStats::ASSAILANT_PLAYER,
                             utils::PlayerStats::ATTACK_CRITICAL);
            }
        } else {
            reportAttack(utils::PlayerStats::ASSAILANT_PLAYER, utils::PlayerStats::ATTACK_HIT);
        }
        // Only a hit gains the perk share: 12 at 0.25 becomes 15. A graze stays at 1.
        damage += share(damage, attackPerkMultiplier_);
    }

    if (isMiss_) {
        send(PLAYER_MISSES, 0, false, actor, true);
    } else {
        send(CREATURE_RECEIVED_DAMAGE, damage, isCritical_, actor, true);
    }
    return damage;
}

std::int32_t CombatManager::applyPlayerDamage(const std::shared_ptr<Actor>& actor,
                                              std::int32_t strength,
                                              const std::string& damageClass) {
    std::int32_t damage = diceRoll(damageClass) + strength;
    // An actor that is null or has no definition counts as having no behaviour, so the bomb-proof
    // perk does not apply to it.
    const std::string behaviour = actor && actor->actorDef ? actor->actorDef->behaviour : "";
    if (shipPerkIs(utils::InventoryManager::SHIP_PERK_BOMBPROOF) &&
        (behaviour == ActorDef::BEHAVIOUR_MINE || behaviour == ActorDef::BEHAVIOUR_REFINERYCORE)) {
        // A tenth is kept, truncated: 37 becomes 3, and anything from 0 to 9 becomes 0.
        damage = share(damage, 0.1);
    }
    // The last argument leaves both buff flags false in this event, even while the diver's buffs
    // are running.
    send(PLAYER_RECEIVED_DAMAGE, damage, false, actor, false);
    return damage;
}

std::int32_t CombatManager::applyCreatureDamage(const std::shared_ptr<Actor>& actor,
                                                std::int32_t strength,
                                                const std::string& damageClass) {
    const std::int32_t damage = diceRoll(damageClass) + strength;
    send(CREATURE_RECEIVED_DAMAGE, damage, false, actor, true);
    return damage;
}

bool CombatManager::shipPerkIs(const std::string& perk) const {
    if (Main::inventory == nullptr) {
        return false;
    }
    // The perk is optional; with none active, no comparison succeeds.
    const std::optional<std::string>& active = Main::inventory->activeShipPerk();
    return active.has_value() && *active == perk;
}

void CombatManager::reportAttack(const std::string& assailant, const std::string& result) const {
    // Without player statistics the report is dropped and the attack goes on as usual.
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportAttack(assailant, result);
    }
}

void CombatManager::send(const std::string& type, std::int32_t damage, bool critical,
                         const std::shared_ptr<Actor>& actor, bool withBuffs) {
    const bool attBuff = withBuffs && playerRef != nullptr && playerRef->isAttBuff;
    const bool defBuff = withBuffs && playerRef != nullptr && playerRef->isDefBuff;
    // The event lives on the stack for the length of the dispatch, so a listener that needs it
    // later must keep a clone. It holds the actor weakly.
    CombatEvent event(type, damage, critical, actor, attBuff, defBuff);
    dispatchEvent(event);
}

} // namespace game
