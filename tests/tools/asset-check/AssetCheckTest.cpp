// The library checks, through AssetChecker and through the asset-check binary the build runs.
#include "platform/assets/AssetChecker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A library folder on disk for one check, removed with the object. Copies are not blocked, but a
// copy's destructor would remove the same folder.
struct Folder {
    fs::path root;
    Folder() {
        static int n = 0;
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders within one process apart: the second folder of process 4711 is
        // saltvane-check-4711-1.
        root = fs::temp_directory_path() /
               ("saltvane-check-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        fs::create_directories(root / "library");
        fs::create_directories(root / "bitmaps");
    }
    ~Folder() {
        std::error_code ec;
        // The error code form reports a failed removal without throwing, which a destructor must
        // not do.
        fs::remove_all(root, ec);
    }
    void write(const fs::path& rel, const std::string& text) const {
        // The folder part of the path must already exist; the constructor makes library and
        // bitmaps.
        std::ofstream(root / rel) << text;
    }
};

// A library that must pass. Star_Gold is not listed among its symbols: the template Star_{tone}
// has to supply it, just as it supplies the Star_Silver that the first case asks for by name.
const char* GOOD = R"({"symbols": {
  "Dot": {"kind": "shape", "draw": [["fill", "#FFFFFF"], ["circle", 0, 0, 4]]},
  "Screen": {"kind": "clip", "frames": 3, "scripts": {"3": ["stop", "^screenEvent:Screen out:X"]},
             "children": [{"name": "D", "symbol": "Dot"}, {"name": "S", "symbol": "Star_Gold"}]}},
  "templates": {"Star_{tone}": {"symbol": {"kind": "shape", "draw": [["fill", "#FFD23F"], ["circle", 0, 0, 3]]}}}
})";

struct Outcome {
    bool ok;
    std::vector<std::string> problems;
    // Matches any part of a problem, so a case can quote just the words that matter. An empty
    // fragment would match the first problem there is, which is why the table treats an empty text
    // as "must pass" instead.
    bool mentions(const std::string& fragment) const {
        for (const auto& p : problems) {
            if (p.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

Outcome check(const std::string& json, const std::vector<std::string>& names = {}) {
    Folder f;
    f.write("library/a.json", json);
    AssetLibrary library;
    // The result of loading is not tested here: the case with a broken file expects its problem in
    // the checker's list.
    library.loadFolder(f.root / "library", f.root / "bitmaps");
    AssetChecker checker(library);
    // The one event class known to these checks, so popupEvent in the table counts as unknown.
    checker.addEventClass("screenEvent");
    for (const auto& n : names) {
        checker.requireName(n, "names.txt");
    }
    const bool ok = checker.run();
    // Outcome holds its own list, as the checker, the library and the folder are gone once this
    // returns.
    return {ok, checker.problems()};
}

// Returns the tool's exit code, or -1 when it could not be started or did not exit normally. What
// it prints is added to the end of output, so a caller that uses the string again clears it first.
// Arguments are put in plain single quotes and must not contain one.
int runTool(const std::vector<std::string>& args, std::string& output) {
    std::string command = std::string(SALTVANE_RUNTIME_DIR) + "/asset-check";
    for (const auto& a : args) {
        command += " '" + a + "'";
    }
    // The pipe carries standard output alone, so errors are joined to it; the problems are looked
    // for in the combined text.
    command += " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[512];
    // Lines longer than 511 characters arrive in pieces and are joined again in output. Reading to
    // the end before closing lets the tool finish writing.
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    const int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(AssetCheck, FindsEveryKindOfProblemTable) {
    struct Case {
        const char* what;
        std::string json;
        std::vector<std::string> names;
        const char* problem; // empty: must pass
    };
    // The template cases show which instance gets tried. With samples, x is "a", so T_{x} becomes
    // T_a and its frame count becomes the text "a", which is no number. Without samples the
    // placeholder takes the word Sample, so Part_{x} is missed as Part_Sample.
    const std::vector<Case> cases = {
        {"a good library", GOOD, {"Screen", "Star_Silver"}, ""},
        {"missing child symbol",
         R"({"symbols": {"C": {"kind": "clip", "children": [{"name": "X", "symbol": "Nowhere"}]}}})",
         {},
         "C: uses missing symbol \"Nowhere\""},
        {"missing button state",
         R"({"symbols": {"B": {"kind": "button", "up": "Gone"}}})",
         {},
         "B: uses missing symbol \"Gone\""},
        {"a name the code uses",
         GOOD,
         {"HelpScreen_design"},
         "names.txt: no symbol \"HelpScreen_design\""},
        {"unknown event class",
         R"({"symbols": {"C": {"kind": "clip", "scripts": {"1": ["popupEvent:Open"]}}}})",
         {},
         "C: frame 1: unknown event class \"popupEvent\""},
        {"missing picture",
         R"({"symbols": {"P": {"kind": "bitmap", "file": "p.png"}}})",
         {},
         "P: picture \"p.png\" not readable"},
        {"template that does not instantiate",
         R"({"templates": {"T_{x}": {"samples": [{"x": "a"}], "symbol": {"kind": "clip", "frames": "{x}"}}}})",
         {},
         "template T_{x}: \"T_a\" does not instantiate"},
        {"template instance using a missing symbol",
         R"({"templates": {"T_{x}": {"symbol": {"kind": "clip", "children": [{"symbol": "Part_{x}"}]}}}})",
         {},
         "uses missing symbol \"Part_Sample\""},
        {"a clip inside itself",
         R"({"symbols": {"L": {"kind": "clip", "children": [{"symbol": "L"}]}}})",
         {},
         "Asset nesting too deep"},
        {"a file that does not load",
         R"({"symbols": {"X": {"kind": "clip", "frames": -1}}})",
         {},
         "a.json: X: \"frames\""},
    };
    for (const Case& k : cases) {
        Outcome o = check(k.json, k.names);
        // A first character of zero means an empty text, the case that must pass. The others must
        // fail and also name the expected problem, so a failure for some other reason does not
        // count.
        if (*k.problem) {
            EXPECT_FALSE(o.ok) << k.what;
            EXPECT_TRUE(o.mentions(k.problem))
                << k.what << ": want " << k.problem
                << (o.problems.empty() ? "" : "; first: " + o.problems[0]);
        } else {
            EXPECT_TRUE(o.ok) << k.what << (o.problems.empty() ? "" : ": " + o.problems[0]);
        }
    }
}

// Runs the tool twice with the same arguments on a library that is repaired in between, following
// the exit code, the message and the stamp file.
TEST(AssetCheck, TheToolFailsOnAMissingSymbolAndPassesTheRepairedLibrary) {
    Folder f;
    f.write(
        "library/screens.json",
        R"({"symbols": {"PauseScreen_design": {"kind": "clip", "children": [{"name": "Holder", "symbol": "PausePanel"}]}}})");
    // The comment line and the blank line must be skipped, not taken as symbol names; otherwise
    // the second run could not pass.
    f.write("names.txt", "# used by the code\nPauseScreen_design\n\n");
    f.write("events.txt", "screenEvent\n");
    const std::vector<std::string> args = {"--library",       (f.root / "library").string(),
                                           "--bitmaps",       (f.root / "bitmaps").string(),
                                           "--names",         (f.root / "names.txt").string(),
                                           "--event-classes", (f.root / "events.txt").string(),
                                           "--stamp",         (f.root / "stamp").string()};
    std::string output;
    // The exit codes tell the outcomes apart: 1 for problems in the library, 0 for a pass, 2 for
    // wrong arguments.
    EXPECT_EQ(runTool(args, output), 1) << output;
    EXPECT_NE(output.find("PauseScreen_design: uses missing symbol \"PausePanel\""),
              std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(f.root / "stamp"))
        << "a failed check leaves no stamp, so the build fails";

    // The missing symbol is added in a second file, so the pass also shows that a clip in one file
    // can use a symbol from another.
    f.write("library/panels.json",
            R"({"symbols": {"PausePanel": {"kind": "shape", "draw": [["rect", 0, 0, 10, 10]]}}})");
    output.clear();
    EXPECT_EQ(runTool(args, output), 0) << output;
    EXPECT_NE(output.find("ok"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(f.root / "stamp"));

    output.clear();
    // The option is given without its folder.
    EXPECT_EQ(runTool({"--library"}, output), 2) << "usage errors";
}

TEST(AssetCheck, TheInstalledLibraryPasses) {
    AssetLibrary library;
    // Reads the library from the source tree. The test stops here if loading fails, since checks
    // on a partly loaded library would say little.
    ASSERT_TRUE(library.loadFolder(fs::path(SALTVANE_SOURCE_DIR) / "assets/library",
                                   fs::path(SALTVANE_SOURCE_DIR) / "assets/bitmaps"));
    AssetChecker checker(library);
    ASSERT_TRUE(checker.addEventClassesFrom(fs::path(SALTVANE_SOURCE_DIR) /
                                            "tools/asset-check/event-classes.txt"));
    // Each entry of the folder is read as a list of names, so a new list is covered without a
    // change here. A missing folder throws and fails the test.
    for (const auto& entry :
         fs::directory_iterator(fs::path(SALTVANE_SOURCE_DIR) / "assets/names")) {
        checker.requireNamesFrom(entry.path());
    }
    // Shows the first problem alone, and asks whether there is one before reading it.
    EXPECT_TRUE(checker.run()) << (checker.problems().empty() ? "" : checker.problems()[0]);
}
