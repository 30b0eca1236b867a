// The inventory's consumables (keys and the five boosts), their purchases as singles, value
// packs and fills to nine, the three kinds of emergency torpedo, and the dive's gifts of them
// that are still pending.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

class InventoryContext;
class InventoryCoins;

class InventorySupplies {
public:
    enum Consumable {
        KEY,
        AIR_BOOST,
        ATTACK_BUFF,
        DEFENCE_BUFF,
        SUPER_BOOST,
        TURBO_BOOST,
        CONSUMABLES
    };
    enum Torpedo { AIR_TORPEDO, ATTACK_TORPEDO, DEFENCE_TORPEDO, TORPEDOES };

    InventorySupplies(InventoryContext& shared, InventoryCoins& coins)
        : context(shared), purse(coins) {}

    // The six consumable counts, stored with their defaults.
    void loadCounts();
    // The torpedo counts; missing ones are 0 and are not stored.
    void loadTorpedoes();

    void add(Consumable consumable);
    bool use(Consumable consumable);

    std::int32_t getSupplyCost(const std::string& type) const;
    bool canAffordSupply(const std::string& type) const;
    bool buySupply(const std::string& type);
    bool isRoomForSupply(const std::string& type) const;
    std::int32_t getSupplyCount(const std::string& type) const;
    void maxOutSupply(const std::string& type);

    bool buyTorpedo(Torpedo kind);
    void addTorpedo(Torpedo kind);
    void removeTorpedo(Torpedo kind);
    bool launchTorpedo(Torpedo kind);
    std::int32_t torpedoCount(Torpedo kind) const { return torpedoes[kind]; }

    // The dive's gifts not yet used, launched or taken back; names it does not know are
    // dropped with a trace line.
    void loadPendingGifts();
    void addPendingGift(const std::string& gift);
    // Forgets one pending gift of that name; false when none was pending.
    bool clearPendingGift(const std::string& gift);
    // Takes back every pending gift, once each, and forgets them.
    void takeBackPendingGifts();
    const std::vector<std::string>& pendingGifts() const { return pending; }

private:
    enum class SupplyForm { SINGLE, VALUE_PACK, FILL };
    struct SupplyType {
        Consumable consumable;
        SupplyForm form;
    };

    static std::optional<SupplyType> supplyType(const std::string& type);
    static const std::string& consumableKey(Consumable consumable);
    static const std::string& torpedoKey(Torpedo kind);
    void store(Consumable consumable, bool allowCache);
    void storePending();

    InventoryContext& context;
    InventoryCoins& purse;
    std::array<std::int32_t, CONSUMABLES> consumables{};
    std::array<std::int32_t, TORPEDOES> torpedoes{};
    std::vector<std::string> pending;
};

} // namespace utils
