// The real program, headless, diving while a seeded script taps random points of the screen,
// often several times within one swim step or in one frame: every release goes through the
// dive's input and the turn engine, during turns, while paused by the HUD and after the air has
// run out. The run must end by itself with status 0 and its turns numbered one after another.
#include "platform/TempFolder.h"
#include "support/Goldens.h"

#include <random>
#include <sstream>

namespace {

constexpr int TAPS = 2000;
// A small phone: the same dive, with frames cheap enough for the sanitizer build.
constexpr int WIDTH = 480;
constexpr int HEIGHT = 320;

// Taps from frame 2 (the fade-in and the descent included), zero to two frames apart.
std::string randomTaps(std::uint32_t seed, int& lastFrame) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0, WIDTH);
    std::uniform_real_distribution<double> y(0, HEIGHT);
    std::uniform_int_distribution<int> gap(0, 2);
    std::ostringstream script;
    script.precision(1);
    script << std::fixed;
    int frame = 2;
    for (int i = 0; i < TAPS; ++i) {
        script << frame << " tap " << x(random) << " " << y(random) << "\n";
        frame += gap(random);
    }
    lastFrame = frame;
    return script.str();
}

TEST(DiveRandomTaps, TwoThousandRandomTapsPlayADiveThatEndsCleanly) {
    testing_support::HeadlessRun run;
    run.seed = 19;
    run.dive = "No boost";
    run.width = WIDTH;
    run.height = HEIGHT;
    int lastFrame = 0;
    // A profile past the first dive's lessons: the taps play the dive, not the captain's hints.
    run.store = testing_support::hintsSeenStore();
    run.input = randomTaps(1919, lastFrame);
    run.frames = lastFrame + 60;
    testing_support::TempFolder dir;
    const auto result = testing_support::runHeadless(run, dir.path());

    ASSERT_EQ(result.status, 0) << result.log;
    EXPECT_EQ(result.log.find("runtime error"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Sanitizer"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Input script bad line"), std::string::npos)
        << "the script lost taps";
    // A "complete" heard after its turn had ended means a party reported twice.
    EXPECT_EQ(result.log.find("We weren't processing a turn!"), std::string::npos);

    // The turns were counted once each, one after another, and there were plenty of them.
    std::istringstream lines(testing_support::linesStartingWith(result.log, {"Turn state "}));
    std::string word;
    long long turn = 0;
    long long expected = 1;
    std::string hash;
    long long played = 0;
    while (lines >> word >> word >> turn >> hash) {
        // Taps after the dive's end may go on through the results and the main menu into a new
        // dive, whose turns count from 1 again.
        if (turn == 1 && expected > 1) {
            expected = 1;
        }
        ASSERT_EQ(turn, expected) << "turn numbers jumped";
        ++expected;
        ++played;
    }
    EXPECT_GE(played, 20) << result.log;
}

} // namespace
