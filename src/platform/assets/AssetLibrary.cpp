// Loading, look-up and creation of library symbols.
#include "platform/assets/AssetLibrary.h"

#include "platform/assets/BitmapSymbol.h"
#include "platform/assets/ClipSymbol.h"
#include "platform/assets/SymbolReader.h"
#include "platform/clips/Timeline.h"
#include "platform/display/MovieClip.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {
namespace {
using Json = nlohmann::json;

// A clip that contains itself, directly or not, would never finish building.
constexpr int MAX_NESTING = 64;
int& nesting() {
    static int depth = 0;
    return depth;
}

std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

AssetLibrary::AssetLibrary() : self(std::make_shared<AssetLibrary*>(this)) {}

AssetLibrary::~AssetLibrary() {
    *self = nullptr;
}

void AssetLibrary::clear() {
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

bool AssetLibrary::loadFolder(const std::filesystem::path& libraryDir,
                              const std::filesystem::path& bitmapFolder) {
    bitmapDir = bitmapFolder;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(libraryDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    if (ec) {
        report(libraryDir.string() + ": folder not readable");
        return false;
    }
    std::sort(files.begin(), files.end());
    // Every file's palette first, so that a colour may be used in any file.
    std::vector<std::pair<std::string, Json>> docs;
    bool ok = true;
    for (const auto& file : files) {
        auto text = readText(file);
        const std::string source = file.filename().string();
        Json doc = text ? Json::parse(*text, nullptr, false) : Json();
        if (!text || doc.is_discarded() || !doc.is_object()) {
            report(source + ": not a JSON object");
            ok = false;
            continue;
        }
        if (doc.contains("palette") && doc["palette"].is_object()) {
            for (const auto& [name, value] : doc["palette"].items()) {
                auto rgb = value.is_string() ? Palette::parseLiteral(value.get<std::string>())
                                             : std::nullopt;
                if (!rgb) {
                    report(source + ": palette colour \"" + name + "\" is not #RRGGBB");
                    ok = false;
                    continue;
                }
                palette_.set(name, *rgb);
            }
        }
        docs.emplace_back(source, std::move(doc));
    }
    for (auto& [source, doc] : docs) {
        ok = loadJson(doc, source) && ok;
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
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report(sourceName + ": not a JSON object");
        return false;
    }
    bool ok = true;
    if (doc.contains("palette") && doc["palette"].is_object()) {
        for (const auto& [name, value] : doc["palette"].items()) {
            auto rgb =
                value.is_string() ? Palette::parseLiteral(value.get<std::string>()) : std::nullopt;
            if (!rgb) {
                report(sourceName + ": palette colour \"" + name + "\" is not #RRGGBB");
                ok = false;
                continue;
            }
            palette_.set(name, *rgb);
        }
    }
    return loadJson(doc, sourceName) && ok;
}

bool AssetLibrary::loadJson(const Json& doc, const std::string& source) {
    loadedAnything = true;
    const size_t before = problems_.size();
    for (const auto& [key, value] : doc.items()) {
        if (key != "palette" && key != "symbols" && key != "templates" && key != "comment") {
            report(source + ": unknown section \"" + key + "\"");
        }
        if ((key == "palette" || key == "symbols" || key == "templates") && !value.is_object()) {
            report(source + ": \"" + key + "\" must be an object");
        }
    }
    std::vector<std::string> found;
    auto sink = [&](std::unique_ptr<Symbol> s) { add(std::move(s), source); };
    if (doc.contains("symbols") && doc["symbols"].is_object()) {
        for (const auto& [name, def] : doc["symbols"].items()) {
            SymbolReader reader(palette_, found, sink);
            if (auto symbol = reader.read(name, def)) {
                add(std::move(symbol), source);
            }
        }
    }
    if (doc.contains("templates") && doc["templates"].is_object()) {
        for (const auto& [pattern, def] : doc["templates"].items()) {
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
                             return a.literalLength() > b.literalLength();
                         });
    }
    for (const std::string& p : found) {
        report(source + ": " + p);
    }
    return problems_.size() == before;
}

void AssetLibrary::report(const std::string& problem) {
    problems_.push_back(problem);
    trace("Asset library problem:", problem);
}

void AssetLibrary::add(std::unique_ptr<Symbol> symbol, const std::string& source) {
    const std::string name = symbol->name();
    if (symbols.count(name)) {
        report(source + ": " + name + ": defined twice");
        return;
    }
    attach(*symbol);
    symbols.emplace(name, std::move(symbol));
}

void AssetLibrary::attach(Symbol& symbol) {
    if (const auto* picture = dynamic_cast<const BitmapSymbol*>(&symbol)) {
        picture->setFolder(bitmapDir);
    }
    if (auto* clip = dynamic_cast<ClipSymbol*>(&symbol)) {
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
    if (auto it = instantiated.find(name); it != instantiated.end()) {
        return it->second.get();
    }
    for (const SymbolTemplate& t : templates_) {
        auto def = t.instantiate(name);
        if (!def) {
            continue;
        }
        std::vector<std::string> found;
        auto sink = [&](std::unique_ptr<Symbol> s) {
            attach(*s);
            const std::string n = s->name();
            instantiated[n] = std::move(s);
        };
        SymbolReader reader(palette_, found, sink);
        auto symbol = reader.read(name, *def);
        for (const std::string& p : found) {
            trace("Asset template problem:", t.pattern(), p);
        }
        if (!symbol) {
            return nullptr;
        }
        attach(*symbol);
        const Symbol* out = symbol.get();
        instantiated[name] = std::move(symbol);
        return out;
    }
    return nullptr;
}

const Symbol* AssetLibrary::symbol(const std::string& name) {
    if (auto it = symbols.find(name); it != symbols.end()) {
        return it->second.get();
    }
    return findTemplate(name);
}

bool AssetLibrary::has(const std::string& name) {
    return classes.count(name) != 0 || symbol(name) != nullptr;
}

const SymbolProperties& AssetLibrary::properties(const std::string& name) {
    static const SymbolProperties none;
    const Symbol* s = symbol(name);
    return s ? s->properties() : none;
}

std::shared_ptr<DisplayObject> AssetLibrary::create(const std::string& name) {
    if (nesting() >= MAX_NESTING) {
        trace("Asset nesting too deep:", name);
        return nullptr;
    }
    struct Depth {
        Depth() { ++nesting(); }
        ~Depth() { --nesting(); }
    } depth;

    std::shared_ptr<DisplayObject> object;
    if (auto cls = classes.find(name); cls != classes.end()) {
        // Copy: the factory may register or unregister classes.
        ClassFactory factory = cls->second;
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
        clip->startTimeline();
    }
    return object;
}

std::shared_ptr<BitmapData> AssetLibrary::bitmapData(const std::string& name) {
    const Symbol* s = symbol(name);
    auto* bitmap = dynamic_cast<const BitmapSymbol*>(s);
    if (!bitmap) {
        trace(s ? "Asset is not a bitmap: " + name : "Asset not found: " + name);
        return nullptr;
    }
    return bitmap->pixels(*this);
}

void AssetLibrary::registerClass(const std::string& name, ClassFactory factory) {
    classes[name] = std::move(factory);
}

void AssetLibrary::unregisterClass(const std::string& name) {
    classes.erase(name);
}

std::vector<std::string> AssetLibrary::symbolNames() const {
    std::vector<std::string> names;
    names.reserve(symbols.size());
    for (const auto& [name, s] : symbols) {
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

AssetLibrary& assets() {
    static AssetLibrary library;
    static bool autoLoaded = false;
    if (!autoLoaded) {
        autoLoaded = true;
        if (!library.loaded()) {
            library.loadInstalled();
        }
    }
    return library;
}

} // namespace platform
