// Include lines are read as text: a line that starts with `#include` (spaces allowed around the
// `#`). Quoted includes resolve as the compiler does here, first next to the including file and
// then from src/; one that names no file of src/ is reported too, so a typo cannot hide an arrow.
#include "IncludeChecker.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include "IncludeRules.h"

namespace fs = std::filesystem;

namespace includecheck {

namespace {

// The extension is compared exactly, case included, so "Grid.h" is read and "Grid.H" is not.
bool isSource(const fs::path& path) {
    static const std::vector<std::string> extensions = {".h", ".hpp", ".cpp", ".cc", ".inl"};
    const std::string extension = path.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

// Joins names for a message: "platform" and "vorn" become "platform, vorn". An empty list becomes
// "nothing", so that the sentence still reads.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text.empty() ? "nothing" : text;
}

} // namespace

IncludeChecker::IncludeChecker(fs::path root) : root(std::move(root)) {}

bool IncludeChecker::run() {
    // Both results are cleared, so a second run does not add to the first.
    found.clear();
    files = 0;
    std::error_code error;
    // A root that is no folder leaves the file count at 0, which is how the caller tells it from a
    // run that found violations.
    if (!fs::is_directory(root, error)) {
        return false;
    }
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
        if (entry.is_regular_file() && isSource(entry.path())) {
            sources.push_back(entry.path());
        }
    }
    // Name order, so that reports read the same on every machine.
    std::sort(sources.begin(), sources.end());
    for (const auto& source : sources) {
        checkFile(source);
    }
    return files > 0 && found.empty();
}

void IncludeChecker::checkFile(const fs::path& path) {
    std::ifstream in(path);
    if (!in) {
        report(path.lexically_relative(root).generic_string(), 0, "", "cannot be read");
        return;
    }
    ++files;
    const std::string file = path.lexically_relative(root).generic_string();
    const std::string folder = IncludeRules::folderOf(file);
    // Without a row there are no rules to hold the lines against, so the file gets this one report
    // and its includes are not looked at.
    if (folder.empty()) {
        report(file, 0, "", "is in no folder of the include table");
        return;
    }
    // Group 1 is the opening character, group 2 the path: `#  include <vector>` gives '<' and
    // "vector". Static, so the pattern is compiled once and not for each file.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        std::smatch match;
        if (std::regex_search(text, match, includeLine)) {
            checkLine(file, folder, line, path.parent_path(), match[1].str()[0], match[2].str());
        }
    }
}

void IncludeChecker::checkLine(const std::string& file, const std::string& folder, int line,
                               const fs::path& directory, char opener, const std::string& include) {
    const bool quoted = opener == '"';
    const std::string written = quoted ? "\"" + include + "\"" : "<" + include + ">";
    const std::optional<std::string> target = resolve(directory, include, quoted);
    if (!target) {
        if (quoted) {
            report(file, line, written, "names no file of src/");
        } else if (IncludeRules::isSystemLibrary(include) &&
                   !IncludeRules::mayUseSystemLibraries(folder)) {
            report(file, line, written,
                   folder + " may not use SDL, cairo or pango (only render and the backends)");
        }
        return;
    }
    const std::string targetFolder = IncludeRules::folderOf(*target);
    // A file of "game" that includes one of "menu" fails here, as the game row does not list menu.
    // A target in no row has an empty folder, which is refused too, and the message then names its
    // path.
    if (!IncludeRules::allows(folder, targetFolder)) {
        report(file, line, written,
               folder + " may not include " + (targetFolder.empty() ? *target : targetFolder) +
                   " (it may include " + joined(IncludeRules::allowed(folder)) + ")");
    }
}

std::optional<std::string> IncludeChecker::resolve(const fs::path& directory,
                                                   const std::string& include, bool quoted) const {
    std::vector<fs::path> candidates;
    // Only a quoted include is looked for beside the including file, and that place comes first.
    if (quoted) {
        candidates.push_back(directory / include);
    }
    candidates.push_back(root / include);
    for (const auto& candidate : candidates) {
        std::error_code error;
        // With an error code the test returns false for a path that cannot be examined and does
        // not throw.
        if (!fs::is_regular_file(candidate, error)) {
            continue;
        }
        // Folds the ".." steps before cutting off the root: "src/game/dive/../world/Grid.h"
        // becomes "game/world/Grid.h", the form the rules match. A file that lies outside the root
        // still starts with ".." afterwards and is passed over for the next candidate.
        const std::string relative =
            candidate.lexically_normal().lexically_relative(root).generic_string();
        if (!relative.empty() && relative.compare(0, 2, "..") != 0) {
            return relative;
        }
    }
    return std::nullopt;
}

void IncludeChecker::report(const std::string& file, int line, const std::string& include,
                            const std::string& reason) {
    found.push_back({file, line, include, reason});
}

} // namespace includecheck
