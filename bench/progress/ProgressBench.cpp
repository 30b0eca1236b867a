// What a dive's reports cost the frame thread: a turn when no mission follows it (memory only),
// a turn when three missions do (each slot is written "at once"), and the end-of-dive save. Each
// iteration is one frame: its writes are handed to the store's writer thread when it ends, so
// the figures are the frame's share; the disk work runs beside it.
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

    explicit Dive(const std::string& followed, bool longPlayed = false)
        : table(missionsTable(followed)), missions(proxy, &table, &random) {
        if (longPlayed) {
            // About 40 KB of keys, the store of a profile that has played for a long time.
            for (int i = 0; i < 600; ++i) {
                store.setValue("Played" + std::to_string(i), std::to_string(i * 37));
            }
            for (int i = 0; i < 20; ++i) {
                store.storeArray("PlayedList" + std::to_string(i),
                                 nlohmann::json::array({"a", "b", "c", 1, 2, 3}));
            }
        }
        stats.setMissions(&missions);
        stats.startDive();
        endFrame();
        store.flushWait();
    }

    // The frame ends: what it asked to write goes to the writer thread.
    static void endFrame() { platform::LocalStore::endFrame(); }
};

void BM_TurnNoMissionFollows(benchmark::State& state) {
    Dive dive("crystalsCollected");
    for (auto _ : state) {
        dive.stats.reportAirUsed(1);
        dive.stats.reportTurnComplete();
        Dive::endFrame();
    }
}
BENCHMARK(BM_TurnNoMissionFollows)->Unit(benchmark::kMicrosecond);

// Goal: at most 0.2 ms of the frame.
void turnFollowedByThreeMissions(benchmark::State& state, bool longPlayed) {
    Dive dive("duration", longPlayed);
    for (auto _ : state) {
        dive.stats.reportAirUsed(1);
        dive.stats.reportTurnComplete();
        Dive::endFrame();
    }
}
BENCHMARK_CAPTURE(turnFollowedByThreeMissions, fresh, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(turnFollowedByThreeMissions, longPlayed, true)->Unit(benchmark::kMicrosecond);

// Goal: at most 1 ms of the frame.
void endOfDiveSave(benchmark::State& state, bool longPlayed) {
    Dive dive("crystalsCollected", longPlayed);
    for (auto _ : state) {
        dive.stats.startDive();
        dive.stats.defeatedCreature("shark", 1);
        dive.stats.reportProbeCollected("TypeA");
        dive.stats.endDive();
        Dive::endFrame();
    }
}
BENCHMARK_CAPTURE(endOfDiveSave, fresh, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(endOfDiveSave, longPlayed, true)->Unit(benchmark::kMicrosecond);

} // namespace
SALTVANE_BENCHMARK_MAIN()
