// The saltvane command line.
#include "platform/backend/launch/LaunchOptions.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using namespace platform;

// Values may follow as the next argument or after an equals sign; the seed uses the second form
// here.
TEST(LaunchOptions, ReadsEveryOption) {
    LaunchOptions o;
    ASSERT_TRUE(LaunchOptions::parse(
        {"--headless", "--frames", "30", "--seed=42", "--input", "in.txt", "--screenshot", "x.png",
         "--size", "1280x720", "--density", "320.5", "--fullscreen", "--data-home", "/tmp/d"},
        o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seed, 42u);
    // Kept apart from the value, so that a seed given by the user can be told from the default.
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.screenshot, "x.png");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_DOUBLE_EQ(o.density, 320.5);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.dataHome, "/tmp/d");
}

TEST(LaunchOptions, DefaultsWithoutArguments) {
    LaunchOptions o;
    ASSERT_TRUE(LaunchOptions::parse(std::vector<std::string>{}, o));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.width, 960);
    EXPECT_EQ(o.height, 640);
    // Zero means that no density was chosen. It cannot be asked for, since the parser refuses
    // "--density 0".
    EXPECT_EQ(o.density, 0);
    EXPECT_FALSE(o.seedGiven);
}

TEST(LaunchOptions, RefusesBadArguments) {
    // Covers missing, malformed and out-of-range values, an unknown option, a value on a plain
    // switch, an empty value and a word that is no option.
    const std::vector<std::vector<std::string>> cases = {
        {"--frames"},          {"--frames", "-1"}, {"--frames", "3x"}, {"--size", "960"},
        {"--size", "0x10"},    {"--size", "axb"},  {"--density", "0"}, {"--density", "high"},
        {"--seed", "-5"},      {"--bogus"},        {"--headless=yes"}, {"--input="},
        {"--size", "99999x1"}, {"plain"},
    };
    for (const auto& args : cases) {
        TraceCapture capture;
        LaunchOptions o;
        EXPECT_FALSE(LaunchOptions::parse(args, o)) << args[0];
        // Exactly one line per refusal, so a single mistake is not reported twice.
        EXPECT_EQ(capture.lines().size(), 1u) << args[0];
    }
}
