// Reads the #include lines of every source file below a src/ folder and reports each arrow that
// the include table does not allow.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace includecheck {

struct Violation {
    // Relative to the checked root, as "game/data/PrefabData.cpp".
    std::string file;
    int line = 0;
    // As written, with its quotes or angle brackets.
    std::string include;
    std::string reason;
};

class IncludeChecker {
public:
    explicit IncludeChecker(std::filesystem::path root);

    // Reads every source file below the root. False when there is a violation, and when the root
    // holds no source file at all (a check of nothing proves nothing).
    bool run();

    const std::vector<Violation>& violations() const { return found; }
    int filesRead() const { return files; }

private:
    void checkFile(const std::filesystem::path& file);
    void checkLine(const std::string& file, const std::string& folder, int line,
                   const std::filesystem::path& directory, char opener, const std::string& include);
    // The file an include names, relative to the root, when it is one of the root's.
    std::optional<std::string> resolve(const std::filesystem::path& directory,
                                       const std::string& include, bool quoted) const;
    void report(const std::string& file, int line, const std::string& include,
                const std::string& reason);

    std::filesystem::path root;
    std::vector<Violation> found;
    int files = 0;
};

} // namespace includecheck
