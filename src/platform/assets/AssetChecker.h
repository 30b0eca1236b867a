// Checks a loaded library the way the build does (tools/asset-check): every file reads cleanly,
// every symbol a symbol names exists, every template instantiates, every picture decodes, every
// event class a script names is known, every symbol builds without a trace line, and every
// name that the code and the data files use (the name lists) has a symbol.
#pragma once

#include "platform/assets/AssetLibrary.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class AssetChecker {
public:
    // Answers true for a name that something other than the library provides (sounds, later).
    using NameSource = std::function<bool(const std::string& name)>;

    explicit AssetChecker(AssetLibrary& library) : library(library) {}

    // Event classes that frame scripts may name (the framework registers them at run time).
    void addEventClass(const std::string& name) { eventClasses.insert(name); }
    void addNameSource(NameSource source) { nameSources.push_back(std::move(source)); }
    // Names that must resolve, with where they come from for the report.
    void requireName(const std::string& name, const std::string& from);
    // A list file: one name per line; blank lines and lines starting with '#' are skipped.
    // False (and a problem) when the file cannot be read.
    bool requireNamesFrom(const std::filesystem::path& listFile);
    // Event classes from a file in the same format.
    bool addEventClassesFrom(const std::filesystem::path& listFile);

    // Runs every check; true when nothing was found wrong.
    bool run();
    const std::vector<std::string>& problems() const { return problems_; }
    // Symbols, template instances and required names checked by the last run.
    size_t checkedSymbols() const { return symbolsChecked; }

private:
    void checkSymbol(const std::string& name, const Symbol& symbol, const std::string& from);
    bool resolves(const std::string& name);
    static bool readList(const std::filesystem::path& file, std::vector<std::string>& out);

    AssetLibrary& library;
    std::set<std::string> eventClasses;
    std::vector<NameSource> nameSources;
    std::vector<std::pair<std::string, std::string>> required;
    std::vector<std::string> problems_;
    size_t symbolsChecked = 0;
};

} // namespace platform
