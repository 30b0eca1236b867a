// What the profile costs: a whole-store write (temporary file, fsync, rename) of a full
// profile, a cached coin change between timed writes, and the cloud payload out and in.
#include "platform/store/LocalStore.h"
#include "support/FrameShare.h"
#include "utils/SaveProxy.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

// Times a SaveSettings store kept in a throwaway folder: forced writes, single value changes, and
// an export with its decode. Each benchmark makes its own Folder, opens a store in it and fills it
// before the timed loop starts. The Folder must be declared before the store, so that it is
// destroyed last and removes the directory only once the store is gone. The random suffix keeps
// runs from sharing a directory.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::random_device seed;
        path =
            std::filesystem::temp_directory_path() / ("saltvane-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing, since
        // an exception leaving a destructor would end the program.
        std::filesystem::remove_all(path, ec);
    }
};

// About the size of a late-game profile: every key of every service with long lists.
void fill(vorn::framework::SaveSettings& store) {
    nlohmann::json suits = nlohmann::json::array();
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < 40; ++i) {
        suits.push_back("Suit" + std::to_string(i));
    }
    for (int i = 0; i < 200; ++i) {
        items.push_back("Item" + std::to_string(i));
    }
    store.storeArray("SuitsUnlocked", suits);
    store.storeArray("CollectedItems", items);
    for (int i = 0; i < 80; ++i) {
        // Numbers are stored as text, from "0" for Stat0 to "97486" for Stat79.
        store.setValue("Stat" + std::to_string(i), std::to_string(i * 1234));
    }
}

void BM_ForcedWrite(benchmark::State& state) {
    Folder folder;
    // The callback returns 0 on every call, so the store gets the same answer from it in each run.
    vorn::framework::SaveSettings store(platform::LocalStore::openAt(folder.path, "Settings"),
                                        "Settings", [] { return std::int64_t{0}; });
    fill(store);
    for (auto _ : state) {
        store.forceUpdate();
    }
}
BENCHMARK(BM_ForcedWrite)->Unit(benchmark::kMillisecond);

void BM_CachedCoinChange(benchmark::State& state) {
    Folder folder;
    vorn::framework::SaveSettings store(platform::LocalStore::openAt(folder.path, "Settings"),
                                        "Settings", [] { return std::int64_t{0}; });
    fill(store);
    int coins = 0;
    for (auto _ : state) {
        // Incrementing first gives "1", "2", "3" and so on, so no call repeats the value set
        // before it. The conversion to text is part of the measured time.
        store.setValue("CoinTotal", std::to_string(++coins));
    }
}
BENCHMARK(BM_CachedCoinChange);

void BM_PayloadRoundTrip(benchmark::State& state) {
    Folder folder;
    vorn::framework::SaveSettings store(platform::LocalStore::openAt(folder.path, "Settings"),
                                        "Settings", [] { return std::int64_t{0}; });
    fill(store);
    utils::SaveProxy proxy(store);
    for (auto _ : state) {
        auto payload = proxy.exportDataByteArray();
        // Export and decode are timed as one figure. Passing the result to DoNotOptimize stops the
        // compiler from dropping a decode whose value is otherwise unused.
        benchmark::DoNotOptimize(utils::SaveProxy::decodePayload(*payload));
    }
}
BENCHMARK(BM_PayloadRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace

SALTVANE_BENCHMARK_MAIN()
