// Coins, experience and rank: loading, adding with saturation, the millionaire achievement and
// rank-ups one at a time.
#include "utils/InventoryCoins.h"

#include "game/data/RanksData.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/AchievementReporter.h"
#include "utils/InventoryContext.h"
#include "utils/InventoryManager.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"

#include <limits>

namespace utils {

// Keeps coins, experience and rank in memory and mirrors them to the save state. add() and addXp()
// store their new totals at once, while take() changes only memory and relies on a later
// storeTotal(). Rank follows from experience through the ranks table and moves up inside addXp().
void InventoryCoins::load() {
    context.loadCount(InventoryManager::KEY_COIN_TOTAL, coins, 0,
                      std::numeric_limits<std::int32_t>::min());
    context.loadCount(InventoryManager::KEY_XP_TOTAL, xp, 0, 0);
    context.loadCount(InventoryManager::KEY_CURRENT_RANK, currentRank, 1, 1);
    const game::RanksData* ranks = context.tables.ranks;
    // With 10 ranks a saved 12 becomes 10, in memory only. An empty table leaves the rank as
    // loaded.
    if (ranks && ranks->count > 0 && currentRank > ranks->count) {
        platform::trace("Saved rank beyond the ranks table:", currentRank);
        currentRank = ranks->count;
    }
}

std::int32_t InventoryCoins::add(std::int64_t coinAmount, bool allowCache) {
    coins = SavedValue::add(coins, coinAmount);
    storeTotal(allowCache);
    if (coins >= AchievementManager::COIN_OWN_AMOUNT && context.achievements) {
        int id = context.achievements->getIdByName(AchievementManager::LINK_NET_PROFITS);
        // The total can pass the mark many times, so a finished achievement is not set again.
        if (context.achievements->getAchievementProgress(id) < 100) {
            context.achievements->setAchievementProgress(id, 100);
        }
    }
    return coins;
}

void InventoryCoins::take(std::int32_t cost) {
    // Widened before the minus, because the lowest 32-bit value has no positive 32-bit
    // counterpart.
    coins = SavedValue::add(coins, -static_cast<std::int64_t>(cost));
}

void InventoryCoins::storeTotal(bool allowCache) {
    context.saveState.setValue(InventoryManager::KEY_COIN_TOTAL, std::to_string(coins), allowCache);
}

// Returns true when this call raised the rank, by one at most. If the experience covers ranks 4
// and 5 while the rank is 3, this call gives 4 and the next gives 5.
bool InventoryCoins::addXp(std::int64_t xpAmount) {
    xp = SavedValue::add(xp, xpAmount);
    context.saveState.setValue(InventoryManager::KEY_XP_TOTAL, std::to_string(xp));
    const game::RanksData* ranks = context.tables.ranks;
    if (!ranks) {
        return false;
    }
    // The experience is already stored here, so it keeps growing at the top rank.
    if (currentRank >= ranks->count) {
        platform::trace("Max rank");
        return false;
    }
    const game::DataRecord* next = ranks->getParamsById(currentRank + 1);
    if (!next || xp < next->integer("xpRequired")) {
        return false;
    }
    ++currentRank;
    context.saveState.setValue(InventoryManager::KEY_CURRENT_RANK, std::to_string(currentRank),
                               false);
    return true;
}

std::optional<std::string> InventoryCoins::rankName() const {
    if (!context.tables.ranks) {
        return std::nullopt;
    }
    const game::DataRecord* record = context.tables.ranks->getParamsById(currentRank);
    if (!record || !record->find("name")) {
        return std::nullopt;
    }
    return *record->find("name");
}

} // namespace utils
