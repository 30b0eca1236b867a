// The headless input script: what each line becomes and how bad lines are reported.
#include "platform/backend/headless/InputScript.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using Kind = InputScript::Kind;

namespace {
std::string describe(const InputScript::Step& s) {
    static const char* names[] = {"press",    "move",       "release", "keydown", "keyup",
                                  "activate", "deactivate", "resize",  "quit",    "expose"};
    std::string out = std::to_string(s.frame) + " " + names[static_cast<int>(s.kind)];
    if (s.kind == Kind::KeyDown || s.kind == Kind::KeyUp) {
        out += " " + std::to_string(s.keyCode);
    } else if (s.kind != Kind::Activate && s.kind != Kind::Deactivate) {
        char buf[64];
        std::snprintf(buf, sizeof buf, " %g %g", s.x, s.y);
        out += buf;
    }
    return out;
}

std::vector<std::string> describeAll(const InputScript& script) {
    std::vector<std::string> out;
    for (const auto& s : script.steps()) {
        out.push_back(describe(s));
    }
    return out;
}
} // namespace

TEST(InputScript, LinesExpandIntoSteps) {
    struct Case {
        const char* line;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"12 tap 480 320", {"12 press 480 320", "12 release 480 320"}},
        {"20 drag 100 100 400 100 3",
         {"20 press 100 100", "21 move 200 100", "22 move 300 100", "23 move 400 100",
          "23 release 400 100"}},
        {"4 drag 0 0 10 0",
         {"4 press 0 0", "5 move 2 0", "6 move 4 0", "7 move 6 0", "8 move 8 0", "9 move 10 0",
          "9 release 10 0"}},
        {"30 key back", {"30 keydown 16777238", "30 keyup 16777238"}},
        {"30 KEY Escape", {"30 keydown 16777238", "30 keyup 16777238"}},
        {"2 keydown a", {"2 keydown 65"}},
        {"2 keyup 37", {"2 keyup 37"}},
        {"3 press 1.5 2 # comment", {"3 press 1.5 2"}},
        {"3 move 4 5", {"3 move 4 5"}},
        {"3 release 4 5", {"3 release 4 5"}},
        {"9 deactivate", {"9 deactivate"}},
        {"10 activate", {"10 activate"}},
        {"11 resize 1280 720", {"11 resize 1280 720"}},
        // Frames reach the documented limit; only coordinates keep their smaller bound.
        {"1000000 tap 1 1", {"1000000 press 1 1", "1000000 release 1 1"}},
        {"100000000 key back", {"100000000 keydown 16777238", "100000000 keyup 16777238"}},
        {"   # only a comment", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        TraceCapture capture;
        const InputScript script = InputScript::parse(c.line);
        EXPECT_EQ(describeAll(script), c.steps) << c.line;
        EXPECT_EQ(script.badLines(), 0) << c.line;
        EXPECT_TRUE(capture.lines().empty()) << c.line;
    }
}

TEST(InputScript, BadLinesGiveATraceLineAndAreSkipped) {
    const char* badLines[] = {
        "tap 1 2",          // no frame
        "0 tap 1 2",        // frames count from 1
        "-3 tap 1 2",       // negative frame
        "1.5 tap 1 2",      // fractional frame
        "5 tap 1",          // missing y
        "5 tap x y",        // not numbers
        "5 tap 1 2 3",      // trailing word
        "5 fly 1 2",        // unknown verb
        "5 key",            // no key
        "5 key nosuchkey",  // unknown key
        "5 drag 1 2 3 4 0", // zero steps
        "5 drag 1 2 3",     // missing end point
        "5 resize 0 10",    // empty window
        "5 activate now",   // trailing word
        "99999999999999 tap 1 2",
        "100000001 tap 1 2", // one beyond the limit
        "5 tap 1000000 1",   // a coordinate no stage reaches
        "5 tap nan 1",
        "5",
    };
    for (const char* line : badLines) {
        TraceCapture capture;
        const std::string text = std::string("1 tap 5 5\n") + line + "\n2 key back\n";
        const InputScript script = InputScript::parse(text, "s.txt");
        EXPECT_EQ(script.badLines(), 1) << line;
        EXPECT_EQ(script.steps().size(), 4u) << line << ": the good lines still count";
        ASSERT_EQ(capture.lines().size(), 1u) << line;
        EXPECT_EQ(capture.lines()[0].rfind("Input script bad line s.txt:2", 0), 0u)
            << capture.lines()[0];
    }
}

TEST(InputScript, StepsAreOrderedByFrameAndFoundPerFrame) {
    const InputScript script = InputScript::parse("9 key back\n2 tap 1 1\n9 tap 3 3\n");
    EXPECT_EQ(describeAll(script),
              (std::vector<std::string>{"2 press 1 1", "2 release 1 1", "9 keydown 16777238",
                                        "9 keyup 16777238", "9 press 3 3", "9 release 3 3"}));
    EXPECT_EQ(script.stepsAt(9).size(), 4u);
    EXPECT_TRUE(script.stepsAt(5).empty());
    EXPECT_EQ(script.lastFrame(), 9);
}

TEST(InputScript, LoadsFromAFileAndReportsAMissingOne) {
    const auto dir = std::filesystem::temp_directory_path() / "saltvane_input_script_test";
    std::filesystem::create_directories(dir);
    const auto path = (dir / "script.txt").string();
    std::ofstream(path) << "1 tap 10 20\r\n2 key enter\r\n";
    const auto script = InputScript::load(path);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->steps().size(), 4u);
    EXPECT_EQ(script->badLines(), 0);

    TraceCapture capture;
    EXPECT_FALSE(InputScript::load((dir / "missing.txt").string()).has_value());
    EXPECT_TRUE(capture.contains("Input script not readable"));
    std::filesystem::remove_all(dir);
}
