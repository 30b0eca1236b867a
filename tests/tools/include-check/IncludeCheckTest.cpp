// The include table and its checker, over a fixture tree that breaks each rule once beside
// includes that every rule allows.
#include "IncludeChecker.h"
#include "IncludeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace includecheck;
namespace fs = std::filesystem;

namespace {

const fs::path FIXTURE = fs::path(SALTVANE_FIXTURES_DIR) / "includes" / "src";

std::vector<std::string> located(const std::vector<Violation>& violations) {
    std::vector<std::string> places;
    for (const auto& v : violations) {
        places.push_back(v.file + ":" + std::to_string(v.line));
    }
    return places;
}

} // namespace

TEST(IncludeChecker, FindsEveryWrongArrowOfTheFixtureAndNoOther) {
    IncludeChecker checker(FIXTURE);
    EXPECT_FALSE(checker.run());
    EXPECT_EQ(checker.filesRead(), 14);
    // Every other include of the fixture is one that the table allows (own folder, relative to
    // the including file, a lower layer, the C++ library, SDL and cairo in render and backends).
    const std::vector<std::string> expected = {
        "Main.cpp:5",                  // the hub includes render
        "Main.h:4",                    // Main.h includes a screen
        "Stray.cpp:0",                 // a file outside every folder of the table
        "game/data/RowData.cpp:3",     // a table includes the hub
        "game/world/Grid.h:6",         // the dive includes render
        "game/world/Grid.h:7",         // ... and SDL
        "game/world/Grid.h:8",         // ... and a menu screen
        "menu/main/TitleScreen.h:5",   // a screen includes a backend
        "platform/display/Sprite.h:4", // platform includes vorn
        "platform/display/Sprite.h:5", // ... and render
        "platform/display/Sprite.h:6", // ... and cairo
        "platform/display/Sprite.h:7", // a file that does not exist
        "platform/render/Install.h:6", // render includes a backend
        "utils/Profile.h:5",           // a profile service includes the dive
        "vorn/ui/Button.h:5",          // the framework includes the profile
    };
    EXPECT_EQ(located(checker.violations()), expected);
}

TEST(IncludeChecker, SaysWhichArrowIsWrongAndWhatIsAllowed) {
    IncludeChecker checker(FIXTURE);
    checker.run();
    const auto& all = checker.violations();
    const auto hub = std::find_if(all.begin(), all.end(), [](const Violation& v) {
        return v.file == "game/data/RowData.cpp";
    });
    ASSERT_NE(hub, all.end());
    EXPECT_EQ(hub->include, "\"Main.h\"");
    EXPECT_EQ(hub->reason, "game/data may not include Main.h (it may include platform, vorn, "
                           "game/data, game/actors/ActorDef.h)");
}

TEST(IncludeChecker, ATreeWithoutSourcesFails) {
    const fs::path empty =
        fs::temp_directory_path() / ("saltvane-includes-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    IncludeChecker checker(empty);
    EXPECT_FALSE(checker.run());
    EXPECT_EQ(checker.filesRead(), 0);
    fs::remove_all(empty);
    IncludeChecker missing(empty / "nowhere");
    EXPECT_FALSE(missing.run());
}

TEST(IncludeRules, FolderOfAPath) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"platform/display/Sprite.h", "platform"},
        {"platform/render/Install.h", "platform/render"},
        {"platform/backend/headless/HeadlessBackend.cpp", "platform/backend"},
        {"vorn/framework/Application.h", "vorn"},
        {"game/data/PrefabData.cpp", "game/data"},
        {"game/world/Grid.h", "game"},
        {"game/creatures/Eel.cpp", "game"},
        {"utils/InventoryManager.cpp", "utils"},
        {"menu/popups/Popup.h", "menu"},
        {"Main.h", "Main.h"},
        {"Main.cpp", "Main.cpp"},
        {"Main.hpp", ""},
        {"app/main.cpp", "app"},
        {"views/Old.cpp", ""},
    };
    for (const auto& [path, folder] : cases) {
        EXPECT_EQ(IncludeRules::folderOf(path), folder) << path;
    }
}
