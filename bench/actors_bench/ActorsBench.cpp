// The dive's actors over the game's own data: a chest's loot drawn by the loot manager from a
// list of three loot types, as every chest and shark asks for it.
#include "game/actors/ActorDef.h"
#include "game/actors/LootManager.h"
#include "game/data/ActorData.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
#include "support/FrameShare.h"
#include "utils/XMLManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

const game::ActorData& lootTable() {
    static const std::unique_ptr<game::ActorData> table = [] {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        std::vector<std::uint8_t> bytes;
        utils::XMLManager::getBinaryXML(utils::XMLManager::LOOT, bytes);
        return std::make_unique<game::ActorData>(bytes);
    }();
    return *table;
}

// Three words, the largest list among them: each draw walks the bands, one chance draw per
// candidate, and the pick. Rows go down the dive so every band is visited.
void BM_LootGenerateThreeWords(benchmark::State& state) {
    game::LootManager loot(&lootTable());
    platform::random().seed(7);
    std::int32_t row = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        auto def = loot.generate("Standard,Pearl,CollectionSmall", row);
        found += def ? 1 : 0;
        benchmark::DoNotOptimize(def);
        row = (row + 7) % 400;
    }
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LootGenerateThreeWords)->Unit(benchmark::kMicrosecond);

} // namespace

SALTVANE_BENCHMARK_MAIN()
