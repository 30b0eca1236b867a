// include-check: fails (exit 1) when a file below SRC includes one that the include table of
// docs/includes.md does not allow. The include_rules test runs it over src/.
//
//   include-check SRC
#include <cstdio>

#include "IncludeChecker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: include-check SRC\n");
        return 2;
    }
    includecheck::IncludeChecker checker(argv[1]);
    const bool ok = checker.run();
    for (const auto& v : checker.violations()) {
        if (v.line > 0) {
            std::printf("%s:%d: %s: %s\n", v.file.c_str(), v.line, v.include.c_str(),
                        v.reason.c_str());
        } else {
            std::printf("%s: %s\n", v.file.c_str(), v.reason.c_str());
        }
    }
    if (checker.filesRead() == 0) {
        std::printf("include-check: no source file below %s\n", argv[1]);
        return 1;
    }
    std::printf("include-check: %d files, %zu wrong includes\n", checker.filesRead(),
                checker.violations().size());
    return ok ? 0 : 1;
}
