// The headless tick timer: off unless the variable names a file, then one line per tick in
// order and the run's peak memory.
#include "platform/backend/headless/TickLog.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/display/Stage.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;

namespace {
// Runs the headless backend with an environment variable pointing at a file in a temporary folder,
// then reads that file back line by line. Scratch owns the folder and clears the variable when a
// test ends, so neither carries over into the next test. runHeadless plays a run of a fixed number
// of frames to its end and hands back the status, and the log is opened only after that. The cases
// where nothing may be written use the log object directly as well as through a run.
struct Scratch {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("saltvane_tick_log_" + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(dir); }
    ~Scratch() {
        ::unsetenv(TickLog::VARIABLE);
        // The overload that takes an error code reports failure instead of throwing, since an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

int runHeadless(int frames) {
    LaunchOptions options;
    options.headless = true;
    options.frames = frames;
    options.width = 64;
    options.height = 48;
    HeadlessBackend backend;
    backend.open(options);
    auto stage = make<Stage>(64, 48);
    stage->setFrameRate(30);
    const int status = backend.run(*stage);
    stage->dispose();
    return status;
}
} // namespace

TEST(TickLog, AHeadlessRunWritesEveryTickInOrderAndItsPeakMemory) {
    Scratch scratch;
    const auto file = scratch.dir / "ticks.txt";
    ::setenv(TickLog::VARIABLE, file.c_str(), 1);
    ASSERT_EQ(runHeadless(5), 0);
    std::ifstream in(file);
    ASSERT_TRUE(in) << "no log written";
    std::string line;
    std::getline(in, line);
    // A search from position 0 backwards can match only at the very start, so a '#' later in the
    // line does not count.
    EXPECT_EQ(line.rfind("#", 0), 0u) << "a comment line heads the log";
    long long previousEnd = 0;
    for (int tick = 1; tick <= 5; ++tick) {
        ASSERT_TRUE(std::getline(in, line)) << "tick " << tick << " missing";
        std::istringstream words(line);
        int n = 0;
        long long start = 0, end = 0;
        ASSERT_TRUE(words >> n >> start >> end) << line;
        EXPECT_EQ(n, tick);
        EXPECT_LE(start, end);
        // Equal times pass, because a tick can be shorter than one unit of the clock.
        EXPECT_LE(previousEnd, start) << "ticks do not overlap";
        previousEnd = end;
    }
    // This has to be the line straight after the fifth tick; a sixth tick line would fail the key
    // check below.
    ASSERT_TRUE(std::getline(in, line));
    std::istringstream words(line);
    std::string key;
    long kib = 0;
    ASSERT_TRUE(words >> key >> kib) << line;
    EXPECT_EQ(key, "peak_rss_kib");
    EXPECT_GT(kib, 0);
}

TEST(TickLog, WithoutTheVariableNothingIsWrittenAndAnUnwritableFileIsTraced) {
    Scratch scratch;
    ::unsetenv(TickLog::VARIABLE);
    EXPECT_FALSE(TickLog::fromEnvironment().on());
    ::setenv(TickLog::VARIABLE, "", 1);
    EXPECT_FALSE(TickLog::fromEnvironment().on()) << "an empty value is off";
    // The variable is still set to the empty text here, so this is a full run with the log off.
    ASSERT_EQ(runHeadless(2), 0);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.dir));

    TickLog nowhere((scratch.dir / "no-such-folder" / "ticks.txt").string());
    nowhere.record(1, TickLog::now());
    TraceCapture capture;
    EXPECT_FALSE(nowhere.write());
    EXPECT_TRUE(capture.contains("Tick log not written:"));
}
