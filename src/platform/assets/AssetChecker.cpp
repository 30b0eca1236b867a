// The library checks behind tools/asset-check.
#include "platform/assets/AssetChecker.h"

#include "platform/assets/BitmapSymbol.h"
#include "platform/clips/ClipEventRegistry.h"
#include "platform/clips/Timeline.h"
#include "platform/display/DisplayObject.h"
#include "platform/trace/Trace.h"

#include <fstream>

namespace platform {

// Appends to `out` and leaves its earlier entries in place. The line "  Coin \r" yields "Coin"; a
// '#' counts as a comment only when it is the first character after the indentation, and stays
// part of the name further on.
bool AssetChecker::readList(const std::filesystem::path& file, std::vector<std::string>& out) {
    std::ifstream in(file);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Trailing carriage returns are cut as well, so lists with Windows line ends give the same
        // names. The empty test must come first, because back() needs a character.
        while (!line.empty() &&
               (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        out.push_back(line.substr(start));
    }
    return true;
}

void AssetChecker::requireName(const std::string& name, const std::string& from) {
    // Only noted here and looked up in run(), so names may be required before the name sources are
    // added.
    required.emplace_back(name, from);
}

bool AssetChecker::requireNamesFrom(const std::filesystem::path& listFile) {
    std::vector<std::string> names;
    if (!readList(listFile, names)) {
        problems_.push_back(listFile.string() + ": name list not readable");
        return false;
    }
    for (const std::string& n : names) {
        requireName(n, listFile.filename().string());
    }
    return true;
}

bool AssetChecker::addEventClassesFrom(const std::filesystem::path& listFile) {
    std::vector<std::string> names;
    if (!readList(listFile, names)) {
        problems_.push_back(listFile.string() + ": event class list not readable");
        return false;
    }
    for (const std::string& n : names) {
        addEventClass(n);
    }
    return true;
}

bool AssetChecker::resolves(const std::string& name) {
    // The library is asked first, and asking may build the symbol. The other sources are tried in
    // the order they were added until one knows the name.
    if (library.has(name)) {
        return true;
    }
    for (const NameSource& source : nameSources) {
        if (source(name)) {
            return true;
        }
    }
    return false;
}

void AssetChecker::checkSymbol(const std::string& name, const Symbol& symbol,
                               const std::string& from) {
    ++symbolsChecked;
    for (const std::string& ref : symbol.references()) {
        if (!resolves(ref)) {
            problems_.push_back(from + name + ": uses missing symbol \"" + ref + "\"");
        }
    }
    if (auto timeline = symbol.timeline()) {
        // Frames count from 1, so the last one is `totalFrames` itself.
        for (int frame = 1; frame <= timeline->totalFrames; ++frame) {
            for (const FrameAction& a : timeline->scriptOn(frame)) {
                // An event class is known if it was added to this checker or is in the registry;
                // either one is enough.
                if (a.kind == FrameAction::Kind::ClassEvent && !eventClasses.count(a.name) &&
                    !ClipEventRegistry::hasEventClass(a.name)) {
                    problems_.push_back(from + name + ": frame " + std::to_string(frame) +
                                        ": unknown event class \"" + a.name + "\"");
                }
            }
        }
    }
    if (auto* bitmap = dynamic_cast<const BitmapSymbol*>(&symbol)) {
        // Traces made while decoding are held back, since the one problem line below already names
        // the picture. The return then skips the build test for bitmaps.
        TraceCapture quiet;
        if (!bitmap->pixels(library)) {
            problems_.push_back(from + name + ": picture \"" + bitmap->file() + "\" not readable");
        }
        return;
    }
    // Building it must go without a word: a trace line means something inside is wrong.
    TraceCapture capture;
    // Goes through the library's create(), so a registered class and the nested children are tried
    // too. The capture has to be in place before this call. A failure can give two kinds of lines:
    // the trace and "cannot be built".
    auto object = library.create(name);
    for (const std::string& line : capture.lines()) {
        problems_.push_back(from + name + ": building it says \"" + line + "\"");
    }
    if (!object) {
        problems_.push_back(from + name + ": cannot be built");
    } else {
        object->dispose();
    }
}

bool AssetChecker::run() {
    // Only the count starts again. The problems stay, so a list that could not be read before the
    // run still makes the result false.
    symbolsChecked = 0;
    // Symbols are read when first asked for; the check reads them all, so that every problem of
    // their descriptions is in the list below.
    library.buildAll();
    for (const std::string& p : library.problems()) {
        problems_.push_back(p);
    }
    for (const std::string& name : library.symbolNames()) {
        if (const Symbol* s = library.symbol(name)) {
            checkSymbol(name, *s, "");
        }
    }
    for (const SymbolTemplate& t : library.templates()) {
        for (const std::string& sample : t.sampleNames()) {
            // The library traces what is wrong in a template instance instead of adding it to its
            // problems, so the capture is the only way to put the reason into the report.
            TraceCapture capture;
            const Symbol* s = library.symbol(sample);
            if (!s) {
                std::string why;
                for (const std::string& line : capture.lines()) {
                    why += " (" + line + ")";
                }
                problems_.push_back("template " + t.pattern() + ": \"" + sample +
                                    "\" does not instantiate" + why);
                continue;
            }
            checkSymbol(sample, *s, "template " + t.pattern() + ": ");
        }
    }
    for (const auto& [name, from] : required) {
        // Counted whether or not the name resolves, so the total tells how many names were looked
        // at.
        ++symbolsChecked;
        if (!resolves(name)) {
            problems_.push_back(from + ": no symbol \"" + name + "\"");
        }
    }
    return problems_.empty();
}

} // namespace platform
