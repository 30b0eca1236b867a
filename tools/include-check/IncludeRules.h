// The include rules between the folders of src/: which folder a file belongs to, and which
// folders it may include. docs/includes.md shows the same table.
#pragma once

#include <string>
#include <vector>

namespace includecheck {

class IncludeRules {
public:
    // The rule folder of a path relative to src/ ("game/world/Grid.h" -> "game"), or "" for a
    // file outside every row.
    static std::string folderOf(const std::string& path);
    // Whether a file of folder `from` may include a file of folder `to`.
    static bool allows(const std::string& from, const std::string& to);
    // The folders that `from` may include, for messages.
    static std::vector<std::string> allowed(const std::string& from);
    // Whether `include` (as written between <>) names SDL, cairo or pango.
    static bool isSystemLibrary(const std::string& include);
    // Whether a file of folder `from` may include SDL, cairo or pango.
    static bool mayUseSystemLibraries(const std::string& from);
};

} // namespace includecheck
