// What the saltvane command line asks for. The backends read it to open the window or run
// headless; the game's start-up reads the screen, density and data-home parts from current().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct LaunchOptions {
    static constexpr int DEFAULT_WIDTH = 960;
    static constexpr int DEFAULT_HEIGHT = 640;
    static constexpr double HEADLESS_DENSITY = 160;

    bool headless = false;
    int frames = 1;         // headless: ticks to run
    std::uint64_t seed = 0; // seed of the random source
    bool seedGiven = false;
    std::string inputFile;  // headless: scripted input
    std::string screenshot; // headless: PNG of the last frame
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    bool sizeGiven = false;
    double density = 0; // dots per inch; 0 until the backend fills it in
    bool fullscreen = false;
    std::string dataHome; // user data folder; empty means the platform's own
    bool help = false;

    // Parses arguments after the program name. False (with a trace line naming the problem)
    // on an unknown option or a bad value; `out` then holds what was read before it.
    static bool parse(const std::vector<std::string>& args, LaunchOptions& out);
    static bool parse(int argc, char** argv, LaunchOptions& out);
    static std::string usage();

    // The options the running program was started with.
    static const LaunchOptions& current();
    static void setCurrent(const LaunchOptions& options);
};

} // namespace platform
