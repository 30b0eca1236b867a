// What a dive's reports cost: a turn when no mission follows it (memory only), a turn when a
// mission does (its slot is written to the device at once), and the end-of-dive save.
#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "game/data/MissionsData.h"
#include "platform/random/RandomStream.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"
#include "support/FrameShare.h"
#include "utils/MissionManager.h"
#include "utils/PlayerStats.h"
#include "utils/SaveProxy.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("saltvane-progress-bench-" + std::to_string(seed()));
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::vector<std::uint8_t> missionsTable(const std::string& statName) {
    std::string xml = "<missions>";
    for (int id = 1; id <= 6; ++id) {
        xml += "<mission id=\"" + std::to_string(id) + "\"><name>M</name><difficulty>" +
               (id % 2 ? "easy" : "hard") + "</difficulty><goal id=\"1\"><statName>" + statName +
               "</statName><targetValue>1000000000</targetValue><type>accumulated</type></goal>"
               "</mission>";
    }
    xml += "</missions>";
    fastinfoset::XmlNode root;
    fastinfoset::XmlTextReader reader;
    reader.parse(xml, "missions.xml", root);
    std::vector<std::uint8_t> bytes;
    fastinfoset::FastInfosetEncoder().encode(root, "missions.xml", bytes);
    return bytes;
}

struct Dive {
    Folder folder;
    platform::TraceCapture quiet;
    platform::RandomStream random{3};
    vorn::framework::SaveSettings store{platform::LocalStore::openAt(folder.path, "Settings"),
                                        "Settings", [] { return std::int64_t{0}; }};
    utils::SaveProxy proxy{store};
    game::MissionsData table;
    utils::PlayerStats stats{proxy};
    utils::MissionManager missions;

    explicit Dive(const std::string& followed)
        : table(missionsTable(followed)), missions(proxy, &table, &random) {
        stats.setMissions(&missions);
        stats.startDive();
    }
};

void BM_TurnNoMissionFollows(benchmark::State& state) {
    Dive dive("crystalsCollected");
    for (auto _ : state) {
        dive.stats.reportAirUsed(1);
        dive.stats.reportTurnComplete();
    }
}
BENCHMARK(BM_TurnNoMissionFollows);

void BM_TurnFollowedByThreeMissions(benchmark::State& state) {
    Dive dive("duration");
    for (auto _ : state) {
        dive.stats.reportAirUsed(1);
        dive.stats.reportTurnComplete();
    }
}
BENCHMARK(BM_TurnFollowedByThreeMissions)->Unit(benchmark::kMillisecond);

void BM_EndOfDiveSave(benchmark::State& state) {
    Dive dive("crystalsCollected");
    for (auto _ : state) {
        dive.stats.startDive();
        dive.stats.defeatedCreature("shark", 1);
        dive.stats.reportProbeCollected("TypeA");
        dive.stats.endDive();
    }
}
BENCHMARK(BM_EndOfDiveSave)->Unit(benchmark::kMillisecond);

} // namespace
SALTVANE_BENCHMARK_MAIN()
