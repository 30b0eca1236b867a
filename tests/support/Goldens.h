// Goldens: what the real program shows or writes, kept under tests/goldens/ and compared on
// every test run; SALTVANE_UPDATE_GOLDENS=1 (./dev test --update-goldens) rewrites them instead.
// Screens compare as PNG with a small tolerance, stores and replays as exact text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// True when the goldens are to be rewritten from this run.
bool updatingGoldens();
// A golden's file under tests/goldens/ of the source tree.
std::filesystem::path goldenPath(const std::string& file);
// Where a failed comparison leaves what it saw and where it differed.
std::filesystem::path goldenOutDir();

// Rendering differs a little between machines (fonts, anti-aliasing), never by a changed colour
// or a moved element.
struct PixelTolerance {
    int channel = 8;      // a pixel differs when one channel differs by more than this
    double share = 0.002; // the image differs when more than this share of its pixels do
};

// The PNG at `actual` against the golden `file`. On a failure the actual image and a map of
// the differing pixels (red) are written to goldenOutDir().
::testing::AssertionResult matchesPngGolden(const std::string& file,
                                            const std::filesystem::path& actual,
                                            PixelTolerance tolerance = {});
// The comparison itself, of two PNG files; `name` names the images in messages and in
// goldenOutDir().
::testing::AssertionResult pngsMatch(const std::filesystem::path& expected,
                                     const std::filesystem::path& actual, PixelTolerance tolerance,
                                     const std::string& name);
// Text against the golden `file`, line by line; a failure names the first line that differs
// (in a replay, the first turn that drifted).
::testing::AssertionResult matchesTextGolden(const std::string& file, const std::string& actual);

// One run of the real program, headless, in a folder of its own (its saves stay there).
struct HeadlessRun {
    std::string open; // --open NAME; empty for the splash, as a player starts
    int width = 960;
    int height = 640;
    int frames = 1;
    std::string input;              // lines of the input script; empty for none
    std::uint64_t seed = 1;         // --seed
    double density = 0;             // --density; 0 for the backend's own
    std::string dive;               // --dive BOOST; empty for none
    bool gameService = true;        // false: --no-game-service
    std::vector<std::string> extra; // further arguments
    std::string store;              // Settings.json written before the start; empty for none
};

struct HeadlessResult {
    int status = -1;
    std::string log; // everything the program wrote
    std::filesystem::path screenshot;
    std::filesystem::path dataHome; // the user data folder: Settings.json and the rest
};

HeadlessResult runHeadless(const HeadlessRun& run, const std::filesystem::path& dir);

// A store of a new profile that has already seen every radio message of data/radiomessages.xml:
// its dives run with no hint or location message stopping them.
std::string hintsSeenStore();

// The lines of `log` that start with one of `prefixes`, in order, each ending in a newline.
std::string linesStartingWith(const std::string& log, const std::vector<std::string>& prefixes);

} // namespace testing_support
