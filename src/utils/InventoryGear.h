// The inventory's gear: suits and ships (owned, newly unlocked, worn or in use), the perk of
// the ship in use, the suit bonuses, and the three upgrade tracks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {
class DataRecord;
}

namespace utils {

class InventoryContext;
class InventoryCoins;

class InventoryGear {
public:
    // One kind of gear: suits or ships.
    struct Gear {
        std::vector<std::string> owned;
        std::vector<std::string> fresh;
        std::optional<std::string> equipped;
    };

    InventoryGear(InventoryContext& shared, InventoryCoins& coins)
        : context(shared), purse(coins) {}

    // The suits, then the ships with the perk of the ship in use.
    void load();
    // The upgrade levels; missing ones are 0 and are not stored.
    void loadLevels();
    // Gives, free, a worn suit, a ship in use and level 1 of every track where one is missing.
    void ensurePlayable(const std::string& suit, const std::string& ship);
    // The ownership achievements a purchase does not test for, and the everything-bought test.
    void purgeAchievements();

    // --- Suits (ship false) and ships (ship true) ---
    const Gear& suits() const { return suitGear; }
    const Gear& ships() const { return shipGear; }
    const std::optional<std::string>& activeShipPerk() const { return shipPerk; }
    bool owns(bool ship, const std::string& name) const;
    std::int32_t ownedCount(bool ship) const;
    bool equip(bool ship, const std::string& name);
    std::int32_t cost(bool ship, const std::string& name) const;
    bool canAfford(bool ship, const std::string& name) const;
    bool buy(bool ship, const std::string& name, bool isAwarded);
    bool isLocked(bool ship, const std::string& name) const;
    std::optional<std::string> unlockHint(bool ship, const std::string& name) const;
    std::optional<std::string> suitUnlockMode(const std::string& suitName) const;
    bool unlock(bool ship, const std::string& name);
    void unlockAllShips();
    bool isNew(bool ship, const std::string& name) const;
    void clearNew(bool ship);
    std::int32_t suitBonus(const std::string& field) const;

    // --- Upgrades: tracks air, gun and drill ---
    std::int32_t level(int track) const { return levels[track]; }
    std::int32_t getUpgradeCost(const std::string& type) const;
    bool canAffordUpgrade(const std::string& type) const;
    bool isAffordableUpgrade() const;
    bool buyUpgrade(const std::string& type, std::int32_t upgradeLevel, bool isAwarded);

private:
    Gear& gear(bool ship) { return ship ? shipGear : suitGear; }
    const Gear& gear(bool ship) const { return ship ? shipGear : suitGear; }
    const game::DataRecord* record(bool ship, const std::string& name) const;
    void storeList(bool ship, bool fresh);
    static int upgradeIndex(const std::string& type);
    void storeLevel(int index);
    void checkForEverythingPurchased();

    InventoryContext& context;
    InventoryCoins& purse;
    Gear suitGear;
    Gear shipGear;
    std::optional<std::string> shipPerk;
    // air, gun, drill
    std::array<std::int32_t, 3> levels{};
};

} // namespace utils
