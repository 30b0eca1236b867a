// world-view's dumps of the grown world for three seeds, sizes and boosts, against the text kept
// beside this file. With SALTVANE_UPDATE_GOLDENS=1 the dumps are written there instead.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A path that cannot be opened yields an empty string rather than an error, so callers have to
// check for that. Binary mode keeps the bytes as they are on disk.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first line where the two texts differ, for the failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreB = static_cast<bool>(std::getline(b, lineB));
        if (!moreA && !moreB) {
            return "no difference";
        }
        if (!moreA || !moreB || lineA != lineB) {
            return "line " + std::to_string(line) + ":\n  kept: " + (moreA ? lineA : "(end)") +
                   "\n  made: " + (moreB ? lineB : "(end)");
        }
    }
}

TEST(WorldGoldens, DumpsMatch) {
    struct Case {
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"seed1-960x640-plain", "--seed 1 --size 960x640 --moves 300"},
        {"seed2-1920x1080-super", "--seed 2 --size 1920x1080 --boost 'Super boost' --moves 300"},
        {"seed3-2400x1080-turbo", "--seed 3 --size 2400x1080 --boost 'Turbo boost' --moves 200"},
    };
    const char* update = std::getenv("SALTVANE_UPDATE_GOLDENS");
    // Just the exact value 1 rewrites the kept texts. The null test comes first because a
    // std::string cannot be built from a null pointer.
    const bool rewrite = update && std::string(update) == "1";
    const fs::path kept = fs::path(SALTVANE_SOURCE_DIR) / "tests" / "goldens" / "world";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The process id and the case name keep test processes running side by side from writing
        // over one another's dumps.
        const fs::path out = fs::temp_directory_path() /
                             ("world-view-" + std::to_string(::getpid()) + "-" + c.name + ".txt");
        const std::string command = std::string(SALTVANE_RUNTIME_DIR) + "/world-view " +
                                    c.arguments + " > '" + out.string() + "' 2> /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string made = readAll(out);
        fs::remove(out);
        // Checked before the rewrite, so an empty dump cannot replace a kept text.
        ASSERT_FALSE(made.empty());
        const fs::path golden = kept / (std::string(c.name) + ".txt");
        if (rewrite) {
            std::ofstream(golden, std::ios::binary) << made;
            continue;
        }
        ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; SALTVANE_UPDATE_GOLDENS=1 "
                                        << "writes it";
        const std::string expected = readAll(golden);
        // Comparing inside EXPECT_TRUE keeps gtest from printing both whole dumps; the message is
        // built on failure alone, and the next case still runs.
        EXPECT_TRUE(expected == made) << firstDifference(expected, made);
    }
}

} // namespace
