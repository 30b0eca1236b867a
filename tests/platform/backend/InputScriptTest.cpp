// The headless input script: what each line becomes and how bad lines are reported.
#include "platform/backend/headless/InputScript.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using Kind = InputScript::Kind;

namespace {
// Turns a step into text so that whole lists can be compared and a failure can be read. Keys show
// their code; activate and deactivate show nothing more. Other kinds show x and y, which for a
// resize hold the width and height.
std::string describe(const InputScript::Step& s) {
    // The position in this table is the numeric value of the kind, so a reordered enum needs the
    // same change here.
    static const char* names[] = {"press",    "move",       "release", "keydown", "keyup",
                                  "activate", "deactivate", "resize",  "quit",    "expose"};
    std::string out = std::to_string(s.frame) + " " + names[static_cast<int>(s.kind)];
    if (s.kind == Kind::KeyDown || s.kind == Kind::KeyUp) {
        out += " " + std::to_string(s.keyCode);
    } else if (s.kind != Kind::Activate && s.kind != Kind::Deactivate) {
        char buf[64];
        // %g drops trailing zeros, so 480 prints as "480" and 1.5 as "1.5". It keeps six
        // significant digits, so a coordinate of a million would print in exponent form and no
        // longer match plain numbers.
        std::snprintf(buf, sizeof buf, " %g %g", s.x, s.y);
        out += buf;
    }
    return out;
}

// Every step in the order the run plays them, frame by frame.
std::vector<std::string> describeAll(const InputScript& script) {
    std::vector<std::string> out;
    // Frames count from 1, which leaves 0 free for two uses: as the argument it asks for the first
    // frame with steps, and as the result it says that none follow.
    for (int frame = script.nextFrame(0); frame != 0; frame = script.nextFrame(frame)) {
        for (const auto& s : script.stepsAt(frame)) {
            out.push_back(describe(s));
        }
    }
    return out;
}
} // namespace

TEST(InputScript, LinesExpandIntoSteps) {
    struct Case {
        const char* line;
        std::vector<std::string> steps;
    };
    // A drag presses in its own frame, moves once in each later frame and releases in the frame of
    // its last move. From x 100 to 400 in 3 steps that is 100 a frame: 200, 300, 400 in frames 21
    // to 23. With no step count it takes 5 steps. Verbs and key names ignore case, and a key can
    // be a name or a number.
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
        // Counted separately from the listing above, so the total the script reports must agree
        // with the steps it really hands out.
        EXPECT_EQ(script.stepCount(), c.steps.size()) << c.line;
        EXPECT_EQ(script.badLines(), 0) << c.line;
        EXPECT_TRUE(capture.lines().empty()) << c.line;
    }
}

TEST(InputScript, BadLinesGiveATraceLineAndAreSkipped) {
    // Each entry breaks a single rule, so a line that is wrongly accepted points at the check that
    // let it through.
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
        // The bad line sits between two good ones. That fixes its number at 2 and shows that
        // parsing goes on after it: the tap and the key give two steps each, four in all.
        const std::string text = std::string("1 tap 5 5\n") + line + "\n2 key back\n";
        const InputScript script = InputScript::parse(text, "s.txt");
        EXPECT_EQ(script.badLines(), 1) << line;
        EXPECT_EQ(script.stepCount(), 4u) << line << ": the good lines still count";
        ASSERT_EQ(capture.lines().size(), 1u) << line;
        // rfind with position 0 can match only at the start, so this is a prefix test. The text
        // that follows the file name and line number is left open.
        EXPECT_EQ(capture.lines()[0].rfind("Input script bad line s.txt:2", 0), 0u)
            << capture.lines()[0];
    }
}

TEST(InputScript, StepsAreOrderedByFrameAndFoundPerFrame) {
    // Frame 2 is written after a line for frame 9 but plays first. The two lines for frame 9 keep
    // their order in the file, so the key comes before the tap.
    const InputScript script = InputScript::parse("9 key back\n2 tap 1 1\n9 tap 3 3\n");
    EXPECT_EQ(describeAll(script),
              (std::vector<std::string>{"2 press 1 1", "2 release 1 1", "9 keydown 16777238",
                                        "9 keyup 16777238", "9 press 3 3", "9 release 3 3"}));
    EXPECT_EQ(script.stepsAt(9).size(), 4u);
    EXPECT_TRUE(script.stepsAt(5).empty());
    EXPECT_EQ(script.lastFrame(), 9);
}

TEST(InputScript, DragsUnderWayAndOtherLinesKeepTheFileOrderWithinAFrame) {
    // Steps that share a frame follow the order of their lines in the file, not the order in which
    // the drags began. In frame 5 the press from the first line precedes the move from the third,
    // although that drag started a frame earlier. In frame 6 all of the first four lines take
    // part, in turn.
    const InputScript script = InputScript::parse("5 drag 0 0 10 0 2\n"
                                                  "6 tap 1 1\n"
                                                  "4 drag 0 0 0 8 4\n"
                                                  "6 key back\n"
                                                  "7 move 3 3\n");
    const std::vector<std::pair<int, std::vector<std::string>>> frames = {
        {4, {"4 press 0 0"}},
        {5, {"5 press 0 0", "5 move 0 2"}},
        {6,
         {"6 move 5 0", "6 press 1 1", "6 release 1 1", "6 move 0 4", "6 keydown 16777238",
          "6 keyup 16777238"}},
        {7, {"7 move 10 0", "7 release 10 0", "7 move 0 6", "7 move 3 3"}},
        {8, {"8 move 0 8", "8 release 0 8"}},
    };
    for (const auto& [frame, expected] : frames) {
        std::vector<std::string> got;
        for (const auto& s : script.stepsAt(frame)) {
            got.push_back(describe(s));
        }
        EXPECT_EQ(got, expected) << "frame " << frame;
    }
    // The frames just before the first step and just after the last one are empty; asking for them
    // is allowed.
    EXPECT_TRUE(script.stepsAt(3).empty());
    EXPECT_TRUE(script.stepsAt(9).empty());
    EXPECT_EQ(script.nextFrame(0), 4);
    EXPECT_EQ(script.nextFrame(8), 0);
    EXPECT_EQ(script.lastFrame(), 8);
    // In file order but for the last two drags and keys: 4 for the drag of 2 steps, 2 for the tap,
    // 2 for the key, 6 for the drag of 4 steps, 1 for the move. A drag of n steps counts n + 2,
    // for its press and release.
    EXPECT_EQ(script.stepCount(), 4u + 2 + 2 + 6 + 1);
}

TEST(InputScript, LongDragsAreKeptAsWrittenAndMadeAsTheyPlay) {
    // 2,000 drags of the longest kind: twenty million steps, had they been made at once.
    std::string text;
    // Drag i begins at frame 1 + 3i and advances by 1 in x and 2 in y each frame, so a position
    // tells how many frames ago its drag began. All of them overlap, as the last begins at frame
    // 5,998 and the first runs to 10,001.
    for (int i = 0; i < 2000; ++i) {
        text += std::to_string(1 + i * 3) + " drag 0 0 10000 20000 10000\n";
    }
    const InputScript script = InputScript::parse(text);
    EXPECT_EQ(script.badLines(), 0);
    EXPECT_EQ(script.stepCount(), 2000u * 10002);
    // The last drag begins at 1 + 1999 * 3 = 5998 and needs 10,000 more frames, which gives
    // 15,998.
    EXPECT_EQ(script.lastFrame(), 1 + 1999 * 3 + 10000);
    // Frame 5,998: a move of every drag begun before, the press of the last one.
    auto steps = script.stepsAt(5998);
    ASSERT_EQ(steps.size(), 2000u);
    // The first drag began at frame 1, 5,997 frames earlier, so it stands at x 5997 and y 11994.
    // The second began three frames later and is three steps behind.
    EXPECT_EQ(describe(steps[0]), "5998 move 5997 11994");
    EXPECT_EQ(describe(steps[1]), "5998 move 5994 11988");
    EXPECT_EQ(describe(steps.back()), "5998 press 0 0");
    // Frame 10,001: the first drag's last move and its release, one move of every other.
    steps = script.stepsAt(10001);
    // One move for each of the 2,000 drags, plus the release of the first. The last drag is 10001
    // - 5998 = 4003 steps in.
    ASSERT_EQ(steps.size(), 2001u);
    EXPECT_EQ(describe(steps[0]), "10001 move 10000 20000");
    EXPECT_EQ(describe(steps[1]), "10001 release 10000 20000");
    EXPECT_EQ(describe(steps[2]), "10001 move 9997 19994");
    EXPECT_EQ(describe(steps.back()), "10001 move 4003 8006");
}

TEST(InputScript, LoadsAPlainFileAndRefusesAnythingElse) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("saltvane_input_script_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto path = (dir / "script.txt").string();
    // Windows line ends must not stick to the last word: the second line would otherwise ask for a
    // key named "enter" plus a carriage return.
    std::ofstream(path) << "1 tap 10 20\r\n2 key enter\r\n";
    const auto script = InputScript::load(path);
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->stepCount(), 4u);
    EXPECT_EQ(script->badLines(), 0);

    // A file of exactly the limit is still a script; one byte more is not.
    const std::string line = "1 key back\n";
    // Spaces fill the file up to the limit, and the replacement swaps in as many characters as it
    // takes out, so the size stays exact. The long blank tail counts as an empty line and adds no
    // steps.
    std::string full(InputScript::MAX_BYTES, ' ');
    full.replace(0, line.size(), line);
    std::ofstream(dir / "limit.txt", std::ios::binary) << full;
    std::ofstream(dir / "over.txt", std::ios::binary) << full << '\n';
    const auto atLimit = InputScript::load((dir / "limit.txt").string());
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->stepCount(), 2u);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    struct Case {
        std::string path;
        std::string line;
    };
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends. The kind
    // of file therefore has to be settled without waiting on either.
    const Case refused[] = {
        {(dir / "missing.txt").string(), "Input script not readable"},
        {(dir / "over.txt").string(), "Input script too large"},
        // A pipe with no writer must not hold the run.
        {(dir / "pipe").string(), "Input script not a plain file"},
        {"/dev/zero", "Input script not a plain file"},
        {dir.string(), "Input script not a plain file"},
    };
    for (const Case& c : refused) {
        TraceCapture capture;
        EXPECT_FALSE(InputScript::load(c.path).has_value()) << c.path;
        ASSERT_EQ(capture.lines().size(), 1u) << c.path;
        // The trace line must begin with the reason and then the path, so that the user can tell
        // which file was refused and why.
        EXPECT_EQ(capture.lines()[0].rfind(c.line + " " + c.path, 0), 0u) << capture.lines()[0];
    }
    std::filesystem::remove_all(dir);
}
