// Loading, look-up and creation of library symbols.
#include "platform/assets/AssetLibrary.h"

#include "platform/assets/BitmapSymbol.h"
#include "platform/assets/ClipSymbol.h"
#include "platform/assets/LibraryFileScan.h"
#include "platform/assets/SymbolReader.h"
#include "platform/clips/Timeline.h"
#include "platform/display/MovieClip.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>

namespace platform {
namespace {
using Json = nlohmann::json;

// A clip that contains itself, directly or not, would never finish building.
constexpr int MAX_NESTING = 64;
// Counts the create() calls now running inside one another. It is one count for the whole program,
// so building that passes through several libraries is limited as well.
int& nesting() {
    static int depth = 0;
    return depth;
}

std::optional<std::string> readText(const std::filesystem::path& file) {
    // Opened at its end, so that tellg() gives the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    // Straight into a text of the file's size: the library's files are read at every start.
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A file that yields fewer bytes than its size counts as unreadable, so no half text gets
    // through. An empty file is not a failure and gives an empty text.
    if (!in.read(text.data(), size)) {
        return std::nullopt;
    }
    return text;
}
} // namespace

// One file taken in: its text (the pending symbols point into it), its name, the folder of its
// pictures and where its sections lie.
struct AssetLibrary::File {
    // The position in `files`; a pending symbol stores this number to find its text, name and
    // picture folder again.
    std::size_t index = 0;
    std::string source;
    std::filesystem::path pictures;
    // Must not change or move once scanned, because the sections and symbols found by the scan
    // point into these characters.
    std::string text;
    LibraryFileScan scan;
};

// `self` holds the library's address for clip timelines, which keep only a weak hold on it and can
// thus tell when the library is gone.
AssetLibrary::AssetLibrary() : self(std::make_shared<AssetLibrary*>(this)) {}

// Runs before the members are destroyed, so a clip that asks for a child while the symbols are
// going down finds null instead of a half-destroyed library.
AssetLibrary::~AssetLibrary() {
    *self = nullptr;
}

// Pending entries point into the texts of `files`, so the two must go together. Registered classes
// and the bitmap folder stay. Symbol pointers handed out earlier are dead after this call.
void AssetLibrary::clear() {
    pending.clear();
    noted.clear();
    notedDone = 0;
    files.clear();
    symbols.clear();
    instantiated.clear();
    templates_.clear();
    palette_ = Palette();
    problems_.clear();
    loadedAnything = false;
}

bool AssetLibrary::loadInstalled() {
    const auto root = installDir() / "assets";
    return loadFolder(root / "library", root / "bitmaps");
}

AssetLibrary::File* AssetLibrary::scanFile(std::string text, const std::string& sourceName) {
    auto file = std::make_unique<File>();
    file->source = sourceName;
    file->pictures = bitmapDir;
    file->text = std::move(text);
    // The scan points into the text where it now lies, for as long as the library keeps it.
    file->scan = LibraryFileScan::of(file->text);
    if (!file->scan.ok()) {
        report(sourceName + ": not a JSON object (" + file->scan.error + ")");
        return nullptr;
    }
    // Taken before the push, so the third file gets 2, its place in the vector. Files are held by
    // pointer, so a growing vector moves neither them nor their texts.
    file->index = files.size();
    files.push_back(std::move(file));
    return files.back().get();
}

bool AssetLibrary::readPalette(const File& file) {
    bool ok = true;
    for (const LibraryFileScan::Member& section : file.scan.sections) {
        // A palette that is not an object is passed over without a word here, because indexFile()
        // reports it.
        if (section.name != "palette" || section.text.empty() || section.text.front() != '{') {
            continue;
        }
        const Json palette = Json::parse(section.text, nullptr, false);
        for (const auto& [name, value] : palette.items()) {
            auto rgb =
                value.is_string() ? Palette::parseLiteral(value.get<std::string>()) : std::nullopt;
            if (!rgb) {
                // A bad colour is reported and left out, and the remaining ones are still taken.
                report(file.source + ": palette colour \"" + name + "\" is not #RRGGBB");
                ok = false;
                continue;
            }
            palette_.set(name, *rgb);
        }
    }
    return ok;
}

// Templates are read in full here, while symbols are only noted by name and text and built when
// asked for. The result is true when this file added no problem, found by comparing the count
// before and after.
bool AssetLibrary::indexFile(File& file) {
    loadedAnything = true;
    const size_t before = problems_.size();
    const std::string& source = file.source;
    std::vector<std::string> found;
    for (const LibraryFileScan::Member& section : file.scan.sections) {
        const std::string& key = section.name;
        const bool isObject = !section.text.empty() && section.text.front() == '{';
        // A "comment" section is accepted and otherwise ignored, whatever its type; unknown
        // sections are reported but do not stop the rest of the file.
        if (key != "palette" && key != "symbols" && key != "templates" && key != "comment") {
            report(source + ": unknown section \"" + key + "\"");
        }
        if ((key == "palette" || key == "symbols" || key == "templates") && !isObject) {
            report(source + ": \"" + key + "\" must be an object");
        }
        if (key != "templates" || !isObject) {
            continue;
        }
        const Json templates = Json::parse(section.text, nullptr, false);
        for (const auto& [pattern, def] : templates.items()) {
            std::string error;
            auto t = SymbolTemplate::read(pattern, def, error);
            if (!t) {
                found.push_back(pattern + ": " + error);
                continue;
            }
            templates_.push_back(std::move(*t));
        }
        // The most specific pattern answers first; equal ones keep their file order.
        std::stable_sort(templates_.begin(), templates_.end(),
                         [](const SymbolTemplate& a, const SymbolTemplate& b) {
                             // Length 9 comes before length 4. findTemplate() takes the first
                             // pattern that fits, so this order decides the winner, and it is
                             // restored after each file that brings templates.
                             return a.literalLength() > b.literalLength();
                         });
    }
    for (const LibraryFileScan::Member& member : file.scan.symbols) {
        // The first definition wins, across files too; a later one is reported and dropped.
        if (symbols.count(member.name) != 0 || pending.count(member.name) != 0) {
            found.push_back(member.name + ": defined twice");
            continue;
        }
        pending.emplace(member.name, Pending{file.index, member.text});
        // `noted` keeps the order of arrival for buildSome(), while `pending` serves look-up by
        // name.
        noted.push_back(member.name);
    }
    for (const std::string& p : found) {
        report(source + ": " + p);
    }
    return problems_.size() == before;
}

bool AssetLibrary::loadFolder(const std::filesystem::path& libraryDir,
                              const std::filesystem::path& bitmapFolder) {
    // Set before any file is scanned, because scanFile() copies it into each file as the folder of
    // its pictures.
    bitmapDir = bitmapFolder;
    std::error_code ec;
    std::vector<std::filesystem::path> paths;
    // The error code makes a missing folder end as a reported problem after the loop instead of an
    // exception here.
    for (const auto& entry : std::filesystem::directory_iterator(libraryDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            paths.push_back(entry.path());
        }
    }
    if (ec) {
        report(libraryDir.string() + ": folder not readable");
        return false;
    }
    // The order in which a directory lists its files is not fixed. Sorting makes it the same on
    // each machine, and with it which of two equal definitions wins.
    std::sort(paths.begin(), paths.end());
    // Every file's palette first, so that a colour may be used in any file.
    std::vector<File*> taken;
    bool ok = true;
    for (const auto& path : paths) {
        const std::string source = path.filename().string();
        auto text = readText(path);
        File* file = text ? scanFile(std::move(*text), source) : nullptr;
        // Only a failed read is reported here; a text that is not a JSON object has already been
        // reported by scanFile().
        if (!text) {
            report(source + ": not readable");
        }
        if (file == nullptr) {
            ok = false;
            continue;
        }
        // The call stands before `&& ok`, so the palette is read even after an earlier file has
        // failed. The indexing loop below does the same.
        ok = readPalette(*file) && ok;
        taken.push_back(file);
    }
    for (File* file : taken) {
        ok = indexFile(*file) && ok;
    }
    return ok;
}

bool AssetLibrary::loadFile(const std::filesystem::path& file) {
    auto text = readText(file);
    if (!text) {
        report(file.string() + ": not readable");
        return false;
    }
    return loadText(*text, file.filename().string());
}

bool AssetLibrary::loadText(const std::string& text, const std::string& sourceName) {
    File* file = scanFile(text, sourceName);
    if (file == nullptr) {
        return false;
    }
    // Both results below are ignored, since the problem count covers the palette, the index and
    // the builds together.
    const size_t before = problems_.size();
    readPalette(*file);
    indexFile(*file);
    // Built at once, in name order, so that the result speaks for every symbol of the text.
    std::vector<std::string> names;
    for (const LibraryFileScan::Member& member : file->scan.symbols) {
        names.push_back(member.name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        build(name);
    }
    return problems_.size() == before;
}

const Symbol* AssetLibrary::build(const std::string& name) {
    auto it = pending.find(name);
    if (it == pending.end()) {
        return nullptr;
    }
    // Copied out, because the erase ends the life of the entry.
    const Pending where = it->second;
    // Removed before the symbol is read, for two reasons. add() refuses a name that is still
    // pending as defined twice, and a symbol that fails is not tried again, so its problems are
    // reported once.
    pending.erase(it);
    const File& file = *files[where.file];
    // The scan has checked this text as JSON.
    const Json def = Json::parse(where.text, nullptr, false);
    std::vector<std::string> found;
    // The reader hands over inline parts here. They become symbols of their own in the library,
    // with the same source and picture folder as their owner.
    auto sink = [&](std::unique_ptr<Symbol> s) { add(std::move(s), file.source, file.pictures); };
    SymbolReader reader(palette_, found, sink);
    std::unique_ptr<Symbol> symbol = def.is_discarded() ? nullptr : reader.read(name, def);
    if (def.is_discarded()) {
        found.push_back(name + ": not JSON");
    }
    for (const std::string& p : found) {
        report(file.source + ": " + p);
    }
    // add() can still refuse, for instance when an inline part has already taken the name; then
    // there is no symbol to return.
    if (!symbol || !add(std::move(symbol), file.source, file.pictures)) {
        return nullptr;
    }
    return symbols.at(name).get();
}

bool AssetLibrary::buildAll() {
    const size_t before = problems_.size();
    // The names are copied first, because build() erases from `pending` and would upset a loop
    // over it. Sorting gives the problems a fixed order.
    std::vector<std::string> names;
    names.reserve(pending.size());
    for (const auto& [name, where] : pending) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        build(name);
    }
    return problems_.size() == before;
}

// Builds in slices, for a caller that has little time per call. At least one pending symbol is
// built even with a budget of 0, so repeated calls get to the end. With 4 ms and builds of 3 ms
// each, two are built: 3 is still under 4, 6 is not. The result is the number left.
std::size_t AssetLibrary::buildSome(double budgetMs) {
    const auto started = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(budgetMs);
    bool builtOne = false;
    while (notedDone < noted.size() &&
           (!builtOne || std::chrono::steady_clock::now() - started < budget)) {
        const std::string& name = noted[notedDone++];
        // Names that were built on demand in the meantime are stepped over and do not count as the
        // one build of this call.
        if (pending.count(name) != 0) {
            build(name);
            builtOne = true;
        }
    }
    // Once all the noted names are passed the list is emptied, so names from a later load start
    // again at 0.
    if (notedDone == noted.size()) {
        noted.clear();
        notedDone = 0;
    }
    return pending.size();
}

void AssetLibrary::report(const std::string& problem) {
    // Kept for problems() and traced as well, so a problem shows up even if nobody asks for the
    // list.
    problems_.push_back(problem);
    trace("Asset library problem:", problem);
}

// Needs a symbol that is not null. A name that is built or still pending is refused, so an inline
// part cannot take the place of a symbol waiting to be built.
bool AssetLibrary::add(std::unique_ptr<Symbol> symbol, const std::string& source,
                       const std::filesystem::path& pictures) {
    const std::string name = symbol->name();
    if (symbols.count(name) != 0 || pending.count(name) != 0) {
        report(source + ": " + name + ": defined twice");
        return false;
    }
    attach(*symbol, pictures);
    symbols.emplace(name, std::move(symbol));
    return true;
}

void AssetLibrary::attach(Symbol& symbol, const std::filesystem::path& pictures) {
    if (const auto* picture = dynamic_cast<const BitmapSymbol*>(&symbol)) {
        picture->setFolder(pictures);
    }
    if (auto* clip = dynamic_cast<ClipSymbol*>(&symbol)) {
        // A timeline can outlive the library, so it gets a weak token instead of `this`. After the
        // library is gone, placing a child traces a line and gives null.
        std::weak_ptr<AssetLibrary*> token = self;
        clip->mutableTimeline()->createChild =
            [token](const std::string& name) -> std::shared_ptr<DisplayObject> {
            auto lib = token.lock();
            if (!lib || *lib == nullptr) {
                trace("Asset library gone, cannot place:", name);
                return nullptr;
            }
            return (*lib)->create(name);
        };
    }
}

const Symbol* AssetLibrary::findTemplate(const std::string& name) {
    // Instances are kept under their full name, so asking again returns the same symbol without
    // reading the template twice.
    if (auto it = instantiated.find(name); it != instantiated.end()) {
        return it->second.get();
    }
    for (const SymbolTemplate& t : templates_) {
        auto def = t.instantiate(name);
        if (!def) {
            continue;
        }
        std::vector<std::string> found;
        // Inline parts of an instance go into the same store as the instance, so a later look-up
        // by their own name finds them.
        auto sink = [&](std::unique_ptr<Symbol> s) {
            attach(*s, bitmapDir);
            const std::string n = s->name();
            instantiated[n] = std::move(s);
        };
        SymbolReader reader(palette_, found, sink);
        auto symbol = reader.read(name, *def);
        for (const std::string& p : found) {
            // Traced only, not added to the problems; AssetChecker picks these lines up with a
            // capture.
            trace("Asset template problem:", t.pattern(), p);
        }
        // The first pattern that fits has the last word: if its symbol cannot be read, no less
        // specific pattern is tried. The failure is not remembered, so the next request tries and
        // traces again.
        if (!symbol) {
            return nullptr;
        }
        attach(*symbol, bitmapDir);
        // Taken before the move, which leaves `symbol` empty; the object itself stays where it is.
        const Symbol* out = symbol.get();
        instantiated[name] = std::move(symbol);
        return out;
    }
    return nullptr;
}

// Tries the built symbols, then the pending ones, then the owner of an inline part and last the
// templates, so a defined symbol wins over a template that would fit its name. A look-up may
// therefore build and report.
const Symbol* AssetLibrary::symbol(const std::string& name) {
    if (auto it = symbols.find(name); it != symbols.end()) {
        return it->second.get();
    }
    if (const Symbol* built = build(name)) {
        return built;
    }
    // An inline part ("Owner/Child") is there once its owner is built.
    if (const auto slash = name.find('/'); slash != std::string::npos && slash > 0) {
        // "Map/Road/Sign" builds "Map", the part before the first slash. If the owner was built
        // earlier this gives null, which loses nothing, because its parts would have been found by
        // the first look-up.
        if (build(name.substr(0, slash)) != nullptr) {
            if (auto it = symbols.find(name); it != symbols.end()) {
                return it->second.get();
            }
        }
    }
    return findTemplate(name);
}

bool AssetLibrary::has(const std::string& name) {
    // A registered class is enough, even without a symbol. Otherwise this is a full look-up, which
    // may build the symbol.
    return classes.count(name) != 0 || symbol(name) != nullptr;
}

const SymbolProperties& AssetLibrary::properties(const std::string& name) {
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const SymbolProperties none;
    const Symbol* s = symbol(name);
    return s ? s->properties() : none;
}

std::shared_ptr<DisplayObject> AssetLibrary::create(const std::string& name) {
    // The 64th call inside one another still passes, as it sees a depth of 63; the 65th is
    // refused. This ends a clip that contains itself with a trace line instead of a stack
    // overflow.
    if (nesting() >= MAX_NESTING) {
        trace("Asset nesting too deep:", name);
        return nullptr;
    }
    // Lowers the count on each way out, the early returns and exceptions included.
    struct Depth {
        Depth() { ++nesting(); }
        ~Depth() { --nesting(); }
    } depth;

    std::shared_ptr<DisplayObject> object;
    if (auto cls = classes.find(name); cls != classes.end()) {
        // Copy: the factory may register or unregister classes.
        ClassFactory factory = cls->second;
        // A class takes precedence over the symbol of its name. The symbol is passed along and is
        // null when the library has none, so a factory must expect that.
        object = factory(symbol(name));
        if (!object) {
            trace("Asset class refused:", name);
            return nullptr;
        }
    } else if (const Symbol* s = symbol(name)) {
        object = s->create(*this);
    } else {
        trace("Asset not found: " + name);
        return nullptr;
    }
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(object)) {
        // Done last and for both kinds of origin, while `depth` is still held, so children that
        // the timeline places through the library at this point count as nested.
        clip->startTimeline();
    }
    return object;
}

std::shared_ptr<BitmapData> AssetLibrary::bitmapData(const std::string& name) {
    const Symbol* s = symbol(name);
    auto* bitmap = dynamic_cast<const BitmapSymbol*>(s);
    if (!bitmap) {
        // Tells a name that exists but is something else from one that is unknown; both give null.
        trace(s ? "Asset is not a bitmap: " + name : "Asset not found: " + name);
        return nullptr;
    }
    return bitmap->pixels(*this);
}

void AssetLibrary::registerClass(const std::string& name, ClassFactory factory) {
    // Registering a name again replaces its factory.
    classes[name] = std::move(factory);
}

void AssetLibrary::unregisterClass(const std::string& name) {
    classes.erase(name);
}

// Built and pending names never overlap, because indexFile() and add() check both stores, so no
// name appears twice. Template instances are not listed.
std::vector<std::string> AssetLibrary::symbolNames() const {
    std::vector<std::string> names;
    names.reserve(symbols.size() + pending.size());
    for (const auto& [name, s] : symbols) {
        names.push_back(name);
    }
    for (const auto& [name, where] : pending) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {
// Whether the game's library took in the installed files whole on its first use.
bool& installedWhole() {
    static bool whole = true;
    return whole;
}
} // namespace

AssetLibrary& assets() {
    static AssetLibrary library;
    static bool autoLoaded = false;
    if (!autoLoaded) {
        // Set before loading, so that a call to assets() made during the load gets the library
        // instead of starting another load. A failed load is not repeated either.
        autoLoaded = true;
        if (!library.loaded()) {
            installedWhole() = library.loadInstalled();
        }
    }
    return library;
}

bool installedAssetsWhole() {
    // assets() has to run first, as it sets the flag, and && keeps that order. loadFolder() also
    // answers true for a folder without files, so the flag alone would not be enough.
    return assets().loaded() && installedWhole();
}

} // namespace platform
