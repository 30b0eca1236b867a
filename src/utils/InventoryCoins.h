// The inventory's coins, experience and rank: what purchases pay with and missions raise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace utils {

class InventoryContext;

class InventoryCoins {
public:
    explicit InventoryCoins(InventoryContext& shared) : context(shared) {}

    // "CoinTotal", "XpTotal" and "CurrentRank" with their defaults.
    void load();

    std::int32_t total() const { return coins; }
    bool covers(std::int32_t cost) const { return coins >= cost; }
    std::int32_t add(std::int64_t coinAmount, bool allowCache);
    // Takes a price the caller has checked against the coins held; the caller stores the total
    // with the timing of its purchase.
    void take(std::int32_t cost);
    void storeTotal(bool allowCache);

    std::int32_t xpTotal() const { return xp; }
    bool addXp(std::int64_t xpAmount);
    std::int32_t rank() const { return currentRank; }
    std::optional<std::string> rankName() const;

private:
    InventoryContext& context;
    std::int32_t coins = 0;
    std::int32_t xp = 0;
    std::int32_t currentRank = 1;
};

} // namespace utils
