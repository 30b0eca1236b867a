// What a store write and a cloud-sized slot cost: a settings record of a long-played profile
// flushed whole (temporary file, fsync, backup copy, rename, folder fsync) on the writer thread,
// what the frame spends to hand it over, its payload encoded, and the store opened again.
#include "platform/bytes/ByteArray.h"
#include "platform/json/Json.h"
#include "platform/store/LocalStore.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {
std::filesystem::path benchFolder() {
    auto folder = std::filesystem::temp_directory_path() / "saltvane-store-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

// About 40 KB of JSON, the size of a profile that has played for a long time.
void fill(nlohmann::json& data) {
    auto& custom = data["customSettings"];
    custom = nlohmann::json::object();
    for (int i = 0; i < 600; ++i) {
        custom["Statistic" + std::to_string(i)] = std::to_string(i * 37);
    }
    for (int i = 0; i < 20; ++i) {
        custom["List" + std::to_string(i)] = nlohmann::json::array({"a", "b", "c", 1, 2, 3});
    }
    data["settingMute"] = false;
}

// The whole write, waited for: what the writer thread spends on one record.
void flushSettings(benchmark::State& state) {
    auto store = platform::LocalStore::openAt(benchFolder(), "Settings");
    fill(store->data());
    for (auto _ : state) {
        store->data()["customSettings"]["CoinTotal"] = std::to_string(state.iterations());
        store->flush();
        benchmark::DoNotOptimize(store->flushWait());
    }
}
BENCHMARK(flushSettings)->Unit(benchmark::kMillisecond);

// What a frame that asks for a write spends: the record copied and handed to the writer.
void flushOnTheFrame(benchmark::State& state) {
    auto store = platform::LocalStore::openAt(benchFolder(), "Settings");
    fill(store->data());
    for (auto _ : state) {
        store->data()["customSettings"]["CoinTotal"] = std::to_string(state.iterations());
        store->flush();
        platform::LocalStore::endFrame();
    }
    store->flushWait();
}
BENCHMARK(flushOnTheFrame)->Unit(benchmark::kMicrosecond);

void openSettings(benchmark::State& state) {
    {
        auto store = platform::LocalStore::openAt(benchFolder(), "Settings");
        fill(store->data());
        store->flush();
        store->flushWait();
    }
    for (auto _ : state) {
        auto store = platform::LocalStore::openAt(benchFolder(), "Settings");
        benchmark::DoNotOptimize(store->data().size());
    }
}
BENCHMARK(openSettings)->Unit(benchmark::kMicrosecond);

void encodePayload(benchmark::State& state) {
    nlohmann::json data;
    fill(data);
    for (auto _ : state) {
        platform::ByteArray payload;
        benchmark::DoNotOptimize(payload.writeUTF(platform::dumpJson(data)));
    }
}
BENCHMARK(encodePayload)->Unit(benchmark::kMicrosecond);
} // namespace
SALTVANE_BENCHMARK_MAIN()
