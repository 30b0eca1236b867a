// The two shops of gear that is owned and worn, the ships and the suits: one pattern over two
// tables. Each kind names its data table and the profile's answers for it; the shop reads the
// grid, the prices, ownership, locks, new marks and the equipped item through them.
#pragma once

#include "menu/shops/ShopGridScreen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {
class DataRecord;
template <class R> class IdTable;
} // namespace game
namespace utils {
class InventoryManager;
}

namespace menu {

// One kind of gear: its table and the inventory's questions and orders for it.
struct GearKind {
    using Inventory = utils::InventoryManager;
    using Question = bool (Inventory::*)(const std::string&) const;

    const game::IdTable<game::DataRecord>* (*table)();
    const game::DataRecord* (*recordOf)(const std::string& icon);
    Question owns;
    Question locked;
    Question fresh;
    Question affords;
    std::int32_t (Inventory::*cost)(const std::string&) const;
    const std::optional<std::string>& (Inventory::*equipped)() const;
    bool (Inventory::*buy)(const std::string&, bool isAwarded);
    bool (Inventory::*equip)(const std::string&);
    void (Inventory::*clearFresh)();
    // The trace line of a refused equip.
    const char* equipFailure;
};

class GearShopScreen : public ShopGridScreen {
protected:
    // `kind` must outlive the screen (a file's constant).
    GearShopScreen(Setup setup, const GearKind& kind, bool isNesting);

    std::vector<const game::DataRecord*> listedItems() const override;
    const game::DataRecord* recordOf(const std::string& icon) const override;
    bool isOwned(const std::string& icon) const override;
    bool isLocked(const std::string& icon) const override;
    bool isNew(const std::string& icon) const override;
    std::optional<std::string> equippedItem() const override;
    bool canAfford(const std::string& icon) const override;
    std::int32_t costOf(const std::string& icon) const override;
    bool buyItem(const std::string& icon) override;
    bool equipItem(const std::string& icon) override;
    std::string equipFailure() const override;
    void clearNewMarks() override;
    void afterConstruct() override;

private:
    const GearKind& kind;
};

} // namespace menu
