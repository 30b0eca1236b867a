// The content tables the inventory reads; any may be missing (the operations then refuse).
#pragma once

namespace game {
class SuitsData;
class ShipsData;
class UpgradesData;
class SuppliesData;
class CollectionsData;
class RanksData;
} // namespace game

namespace utils {

struct InventoryTables {
    const game::SuitsData* suits = nullptr;
    const game::ShipsData* ships = nullptr;
    const game::UpgradesData* upgrades = nullptr;
    const game::SuppliesData* supplies = nullptr;
    const game::CollectionsData* collections = nullptr;
    const game::RanksData* ranks = nullptr;
};

} // namespace utils
