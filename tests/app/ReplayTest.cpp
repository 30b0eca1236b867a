// Replays: the real binary run headless twice with the same seed and the same input script must
// leave the same store, byte for byte, and the same final frame, byte for byte; a dive also
// traces the same turns. Each run has its own data folder (named with the process id, so that
// runs of other checkouts never meet it).
#include "support/Goldens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using testing_support::HeadlessResult;
using testing_support::HeadlessRun;

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every file of the data folder by its relative name, but the store's backups: a backup is the
// record the last write replaced, and which one that is depends on how the writer thread ran
// together the writes that came while it was busy.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (entry.is_regular_file() && entry.path().extension() != ".bak") {
            out[std::filesystem::relative(entry.path(), root).string()] = readBytes(entry.path());
        }
    }
    return out;
}

struct Replay {
    std::string name;
    HeadlessRun run;
    bool dive = false; // the run traces turns, and another seed must trace other ones
};

void PrintTo(const Replay& replay, std::ostream* os) {
    *os << replay.name;
}

HeadlessRun replayRun(std::uint64_t seed, int frames, const std::string& dive,
                      const std::string& input) {
    HeadlessRun run;
    run.seed = seed;
    run.frames = frames;
    run.dive = dive;
    run.input = input;
    return run;
}

const Replay REPLAYS[] = {
    // A player's start: the splash cut short, the title tapped through to the main menu, where
    // the first start's store is written.
    {"FirstStart", replayRun(4, 260, "", "2 tap 480 320\n120 tap 480 320\n200 tap 300 200\n"),
     false},
    // A plain dive: the first dive's two hints passed by their Next, swims, a drilled block
    // under the diver, a drag, a pause by the back key and its resume, and swims again.
    {"PlainDive",
     replayRun(
         9, 700, "No boost",
         "110 tap 790 364\n140 tap 790 364\n170 tap 480 400\n240 tap 600 450\n290 tap 480 366\n"
         "360 drag 480 420 700 420 6\n420 key back\n460 key back\n510 tap 300 500\n"
         "580 tap 700 360\n640 tap 480 450\n"),
     true},
};

struct Replays : ::testing::TestWithParam<Replay> {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("saltvane_replay_" + std::to_string(::getpid()) + "_" + GetParam().name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    HeadlessResult play(const HeadlessRun& run, const std::string& folder) {
        HeadlessResult r = testing_support::runHeadless(run, dir / folder);
        EXPECT_EQ(r.status, 0) << r.log;
        return r;
    }
};

TEST_P(Replays, TheSameSeedAndScriptGiveTheSameStoreAndTheSameFrame) {
    const Replay& replay = GetParam();
    const HeadlessResult first = play(replay.run, "first");
    const HeadlessResult second = play(replay.run, "second");

    const auto storeA = filesUnder(first.dataHome);
    const auto storeB = filesUnder(second.dataHome);
    ASSERT_TRUE(storeA.count("Settings.json")) << "no store written";
    ASSERT_EQ(storeA.size(), storeB.size());
    for (const auto& [name, bytes] : storeA) {
        const auto other = storeB.find(name);
        ASSERT_NE(other, storeB.end()) << name << " is missing from the second run";
        EXPECT_TRUE(other->second == bytes) << name << " differs between the runs";
    }

    const std::string frameA = readBytes(first.screenshot);
    ASSERT_FALSE(frameA.empty()) << "no screenshot";
    EXPECT_TRUE(frameA == readBytes(second.screenshot)) << "the final frames differ";

    if (replay.dive) {
        const std::string turnsA = testing_support::linesStartingWith(first.log, {"Turn state "});
        EXPECT_NE(turnsA.find("Turn state 3 "), std::string::npos) << "the taps played no turns";
        EXPECT_EQ(turnsA, testing_support::linesStartingWith(second.log, {"Turn state "}));
        // The seed is what makes the dive: another seed makes another one.
        HeadlessRun other = replay.run;
        other.seed += 1;
        const HeadlessResult third = play(other, "other-seed");
        EXPECT_NE(turnsA, testing_support::linesStartingWith(third.log, {"Turn state "}));
        EXPECT_FALSE(frameA == readBytes(third.screenshot));
    }
}

INSTANTIATE_TEST_SUITE_P(Replays, Replays, ::testing::ValuesIn(REPLAYS),
                         [](const auto& info) { return info.param.name; });

} // namespace
