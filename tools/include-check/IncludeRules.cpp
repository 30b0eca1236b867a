// The include table, written once. A row's folder always includes itself; every row may include
// the C++ library and the headers of the platform aggregate (platform, but not render or a
// backend).
#include "IncludeRules.h"

#include <algorithm>
#include <array>

namespace includecheck {

namespace {

struct Row {
    // Path prefix below src/ (a folder, or one file); the longest matching prefix wins.
    const char* prefix;
    // The name the rules use for it.
    const char* folder;
    std::vector<std::string> mayInclude;
    bool systemLibraries;
};

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"platform/render/", "platform/render", {"platform", "platform/render"}, true},
        {"platform/backend/",
         "platform/backend",
         {"platform", "platform/render", "platform/backend"},
         true},
        {"platform/", "platform", {"platform"}, false},
        {"vorn/", "vorn", {"platform", "vorn"}, false},
        // The actor record is plain data that the prefab reader builds, so the tables may hold it.
        {"game/actors/ActorDef.h",
         "game/actors/ActorDef.h",
         {"platform", "vorn", "game/data"},
         false},
        {"game/data/",
         "game/data",
         {"platform", "vorn", "game/data", "game/actors/ActorDef.h"},
         false},
        {"utils/",
         "utils",
         {"platform", "vorn", "game/data", "game/actors/ActorDef.h", "Main.h", "utils"},
         false},
        // world, dive, hud, effects, actors, creatures: each other, as the dive needs.
        {"game/",
         "game",
         {"platform", "vorn", "game/data", "game/actors/ActorDef.h", "utils", "Main.h", "game"},
         false},
        {"menu/",
         "menu",
         {"platform", "vorn", "game/data", "game/actors/ActorDef.h", "utils", "game", "Main.h",
          "menu"},
         false},
        // Forward declarations only: no screen, dive or service header.
        {"Main.h", "Main.h", {"platform", "vorn"}, false},
        {"Main.cpp",
         "Main.cpp",
         {"platform", "vorn", "game/data", "game/actors/ActorDef.h", "utils", "game", "menu",
          "Main.h"},
         false},
        {"app/",
         "app",
         {"platform", "platform/render", "platform/backend", "vorn", "game/data",
          "game/actors/ActorDef.h", "utils", "game", "menu", "Main.h", "app"},
         false},
    };
    return table;
}

const Row* rowOf(const std::string& path) {
    const Row* best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& row : rows()) {
        const std::string prefix = row.prefix;
        // A row that names one file holds only that file.
        const bool matches =
            prefix.back() == '/' ? path.compare(0, prefix.size(), prefix) == 0 : path == prefix;
        if (matches && prefix.size() > bestLength) {
            best = &row;
            bestLength = prefix.size();
        }
    }
    return best;
}

const Row* rowNamed(const std::string& folder) {
    for (const auto& row : rows()) {
        if (folder == row.folder) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::string IncludeRules::folderOf(const std::string& path) {
    const Row* row = rowOf(path);
    return row ? row->folder : "";
}

bool IncludeRules::allows(const std::string& from, const std::string& to) {
    const Row* row = rowNamed(from);
    if (!row || to.empty()) {
        return false;
    }
    return from == to ||
           std::find(row->mayInclude.begin(), row->mayInclude.end(), to) != row->mayInclude.end();
}

std::vector<std::string> IncludeRules::allowed(const std::string& from) {
    const Row* row = rowNamed(from);
    return row ? row->mayInclude : std::vector<std::string>{};
}

bool IncludeRules::isSystemLibrary(const std::string& include) {
    static const std::array<std::string, 6> prefixes = {"SDL",   "SDL2/",      "cairo",
                                                        "pango", "pangocairo", "fontconfig/"};
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
        return include.compare(0, prefix.size(), prefix) == 0;
    });
}

bool IncludeRules::mayUseSystemLibraries(const std::string& from) {
    const Row* row = rowNamed(from);
    return row && row->systemLibraries;
}

} // namespace includecheck
