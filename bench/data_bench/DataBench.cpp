// Start-up cost of the game's content: decoding the nineteen data files with the reader, and
// building every table from them, as the start-up does (goal: all 19 within 5 ms). Plus the
// reader's raw throughput on a large synthetic file, which needs no authored data.
#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "game/data/AchievementsData.h"
#include "game/data/ActorData.h"
#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "game/data/GenParamsData.h"
#include "game/data/MissionsData.h"
#include "game/data/PrefabData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/RanksData.h"
#include "game/data/ResultsMessagesData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/TileData.h"
#include "game/data/UpgradesData.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "support/FrameShare.h"
#include "utils/XMLManager.h"
#include "vorn/utils/BinaryXMLParser.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every data file read whole once; empty when any is missing (the data files not built yet).
const std::map<std::string, Bytes>& dataFiles() {
    // The lambda runs on the first call alone and the map then lives until exit, so whichever
    // benchmark asks first triggers the disk reads. The callers ask before their timed loops,
    // which keeps file access out of the figures.
    static const std::map<std::string, Bytes> files = [] {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        std::map<std::string, Bytes> read;
        for (const auto& name : utils::XMLManager::allFiles()) {
            auto bytes = utils::XMLManager::getBinaryXML(name);
            if (!bytes) {
                // One missing file throws away those already read. A caller therefore gets either
                // the full set or an empty map, and a single empty() test is enough before it
                // looks files up by name.
                return std::map<std::string, Bytes>();
            }
            read[name] = std::move(*bytes);
        }
        return read;
    }();
    return files;
}

std::size_t totalOctets(const std::map<std::string, Bytes>& files) {
    std::size_t total = 0;
    for (const auto& [name, bytes] : files) {
        total += bytes.size();
    }
    return total;
}

void BM_DecodeAllDataFiles(benchmark::State& state) {
    const auto& files = dataFiles();
    if (files.empty()) {
        state.SkipWithError("data files missing from the installation folder");
        return;
    }
    for (auto _ : state) {
        std::size_t nodes = 0;
        for (const auto& [name, bytes] : files) {
            // A fresh parser for each file keeps state from passing between files, and puts the
            // parser's own construction and destruction inside the timing.
            vorn::utils::BinaryXMLParser parser;
            parser.load(bytes);
            while (parser.parseNode()) {
                ++nodes;
            }
        }
        // The count has no other use; handing it to the library keeps the compiler from dropping
        // the loop that produced it.
        benchmark::DoNotOptimize(nodes);
    }
    // Each iteration decodes the whole set, so the octets are the set's size times the iterations:
    // 50 iterations over 200,000 octets report 10,000,000.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * totalOctets(files)));
}
BENCHMARK(BM_DecodeAllDataFiles)->Unit(benchmark::kMicrosecond);

// Builds the tables from octets already in memory, so the time holds parsing and construction but
// no disk access. The tables are locals of the loop body, so their destruction at the end of each
// pass is timed too.
void BM_BuildEveryTable(benchmark::State& state) {
    const auto& files = dataFiles();
    if (files.empty()) {
        state.SkipWithError("data files missing from the installation folder");
        return;
    }
    using utils::XMLManager;
    for (auto _ : state) {
        // These tables come first because the two prefab tables below take actors, creatures and
        // loot as arguments. Locals are destroyed in reverse order, so the prefab tables also go
        // before the tables they were given.
        game::ActorData actors(files.at(XMLManager::ACTORS));
        game::ActorData creatures(files.at(XMLManager::CREATURES));
        game::ActorData loot(files.at(XMLManager::LOOT));
        game::ActorData coral(files.at(XMLManager::CORAL));
        game::PrefabData templates(files.at(XMLManager::TEMPLATES), actors, creatures, loot, 1);
        game::PrefabData locations(files.at(XMLManager::LOCATIONS), actors, creatures, loot, 1);
        game::TileData tiles(files.at(XMLManager::TILE_TYPES));
        game::GenParamsData genParams(files.at(XMLManager::GEN_PARAMS));
        game::UpgradesData upgrades(files.at(XMLManager::UPGRADES));
        game::SuppliesData supplies(files.at(XMLManager::SUPPLIES));
        game::CollectionsData collections(files.at(XMLManager::COLLECTIONS));
        game::AchievementsData achievements(files.at(XMLManager::ACHIEVEMENTS));
        game::SuitsData suits(files.at(XMLManager::SUITS));
        game::ShipsData ships(files.at(XMLManager::SHIPS));
        game::RanksData ranks(files.at(XMLManager::RANKS));
        game::RadioMessagesData radio(files.at(XMLManager::RADIOMESSAGES));
        game::MissionsData missions(files.at(XMLManager::MISSIONS));
        game::ResultsMessagesData results(files.at(XMLManager::RESULTSMESSAGES));
        game::BuyersData buyers(files.at(XMLManager::BUYERS_NAMES));
        benchmark::DoNotOptimize(&buyers);
        // Makes the compiler treat memory as read and written here, so pending stores can't be put
        // off or dropped across iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildEveryTable)->Unit(benchmark::kMicrosecond);

// A file of `records` actor-like records, encoded by the data tools as the build does.
Bytes syntheticFile(int records) {
    std::string xml = "<data>";
    for (int i = 1; i <= records; ++i) {
        std::string id = std::to_string(i);
        // The remainders vary the values while keeping the file the same on every run. Record 95
        // gets Asset15, min 5 and strength 4. The min stays within 0 to 89, below the fixed max of
        // 120.
        xml += "<actor id=\"" + id + "\"><name>Actor_" + id + "</name><asset>Asset" +
               std::to_string(i % 40) + "</asset><behaviour>Chest</behaviour><min>" +
               std::to_string(i % 90) + "</min><max>120</max><properties><strength>" +
               std::to_string(i % 7) +
               "</strength><damageClass>d6</damageClass></properties>"
               "</actor>";
    }
    xml += "</data>";
    fastinfoset::XmlTextReader reader;
    fastinfoset::XmlNode root;
    fastinfoset::FastInfosetEncoder encoder;
    Bytes bytes;
    // The encoder runs only when the parse succeeded. If either step fails the buffer is cleared,
    // so no partly written output is returned.
    if (!reader.parse(xml, "synthetic.xml", root) ||
        !encoder.encode(root, "synthetic.xml", bytes)) {
        bytes.clear();
    }
    return bytes;
}

void BM_ReadSyntheticFile(benchmark::State& state) {
    // The file is generated and encoded once, ahead of the loop, so only reading is timed.
    const Bytes bytes = syntheticFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        vorn::utils::BinaryXMLParser parser;
        parser.load(bytes);
        std::size_t nodes = 0;
        while (parser.parseNode()) {
            // Text is asked for only on nodes that aren't text themselves, so the timing covers
            // fetching element text as well as stepping through the nodes.
            if (!parser.isTextNode()) {
                parser.parseElementText();
            }
            ++nodes;
        }
        benchmark::DoNotOptimize(nodes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// The argument is the record count; the hundredfold gap shows whether the throughput holds as the
// file grows.
BENCHMARK(BM_ReadSyntheticFile)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

SALTVANE_BENCHMARK_MAIN()
