// asset-check: fails (exit 1) when the asset library has a problem or lacks a name that the code
// or the data files use. The build runs it over assets/ on every change.
//
//   asset-check --library DIR --bitmaps DIR [--names FILE]... [--event-classes FILE]...
//               [--stamp FILE]
#include "platform/assets/AssetChecker.h"
#include "platform/trace/Trace.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
int usage() {
    std::fprintf(stderr, "usage: asset-check --library DIR --bitmaps DIR [--names FILE]... "
                         "[--event-classes FILE]... [--stamp FILE]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    std::string libraryDir, bitmapDir, stamp;
    std::vector<std::string> nameLists, eventLists;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--library") {
            libraryDir = value;
        } else if (arg == "--bitmaps") {
            bitmapDir = value;
        } else if (arg == "--names") {
            nameLists.push_back(value);
        } else if (arg == "--event-classes") {
            eventLists.push_back(value);
        } else if (arg == "--stamp") {
            stamp = value;
        } else {
            return usage();
        }
    }
    if (libraryDir.empty() || bitmapDir.empty()) {
        return usage();
    }
    // Loading reports its own problems; keep the output to the summary below.
    platform::setTraceSink([](const std::string&) {});
    platform::AssetLibrary library;
    library.loadFolder(libraryDir, bitmapDir);
    platform::AssetChecker checker(library);
    for (const auto& list : eventLists) {
        checker.addEventClassesFrom(list);
    }
    for (const auto& list : nameLists) {
        checker.requireNamesFrom(list);
    }
    const bool ok = checker.run();
    for (const auto& p : checker.problems()) {
        std::fprintf(stderr, "asset-check: %s\n", p.c_str());
    }
    if (!ok) {
        std::fprintf(stderr, "asset-check: %zu problem(s)\n", checker.problems().size());
        return 1;
    }
    std::printf("asset-check: %zu symbols, %zu templates, %zu names checked: ok\n",
                library.symbolNames().size(), library.templates().size(), checker.checkedSymbols());
    if (!stamp.empty()) {
        std::ofstream(stamp) << "ok\n";
    }
    return 0;
}
