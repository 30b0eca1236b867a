// The asset library: every symbol of assets/library/*.json, the templates that make families of
// symbols, and the code classes registered under symbol names. `assets().create(name)` is how
// the game makes every screen, clip, picture and label it names.
#pragma once

#include "platform/assets/Palette.h"
#include "platform/assets/Symbol.h"
#include "platform/assets/SymbolTemplate.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class BitmapData;
class DisplayObject;

class AssetLibrary {
public:
    // Builds a code class. `data` is the symbol of the same name when the library has one
    // (a clip class builds on its timeline), else nullptr.
    using ClassFactory = std::function<std::shared_ptr<DisplayObject>(const Symbol* data)>;

    AssetLibrary();
    ~AssetLibrary();
    AssetLibrary(const AssetLibrary&) = delete;
    AssetLibrary& operator=(const AssetLibrary&) = delete;

    // Loads every *.json of `libraryDir` in name order; bitmaps are read from `bitmapDir`.
    // Returns false when any file had a problem (the good symbols are still there).
    bool loadFolder(const std::filesystem::path& libraryDir,
                    const std::filesystem::path& bitmapDir);
    // The installed library: <install folder>/assets/library and assets/bitmaps.
    bool loadInstalled();
    bool loadFile(const std::filesystem::path& file);
    bool loadText(const std::string& json, const std::string& sourceName);
    void setBitmapFolder(const std::filesystem::path& dir) { bitmapDir = dir; }
    const std::filesystem::path& bitmapFolder() const { return bitmapDir; }
    // Forgets every symbol, template and palette entry (registered classes stay).
    void clear();
    bool loaded() const { return loadedAnything; }

    // A new, independent instance of `name`: a registered code class first, then a symbol,
    // then a template. nullptr and "Asset not found: NAME" when nothing has that name.
    std::shared_ptr<DisplayObject> create(const std::string& name);
    template <class T> std::shared_ptr<T> createAs(const std::string& name) {
        return std::dynamic_pointer_cast<T>(create(name));
    }
    // The shared pixels of a bitmap symbol; nullptr (with a trace line) for other names.
    std::shared_ptr<BitmapData> bitmapData(const std::string& name);

    // The symbol of that name, instantiating a template when needed; nullptr when unknown.
    const Symbol* symbol(const std::string& name);
    // Whether create(name) would make something (no trace line).
    bool has(const std::string& name);
    // Custom properties of a symbol; an empty set for unknown names.
    const SymbolProperties& properties(const std::string& name);

    void registerClass(const std::string& name, ClassFactory factory);
    void unregisterClass(const std::string& name);
    bool hasClass(const std::string& name) const { return classes.count(name) != 0; }

    // Loaded symbol names (templates' instances not included), sorted.
    std::vector<std::string> symbolNames() const;
    const std::vector<SymbolTemplate>& templates() const { return templates_; }
    const Palette& palette() const { return palette_; }
    // Every problem met while loading, "file: symbol: what".
    const std::vector<std::string>& problems() const { return problems_; }

private:
    bool loadJson(const nlohmann::json& doc, const std::string& sourceName);
    void add(std::unique_ptr<Symbol> symbol, const std::string& sourceName);
    void report(const std::string& problem);
    void attach(Symbol& symbol);
    const Symbol* findTemplate(const std::string& name);

    std::unordered_map<std::string, std::unique_ptr<Symbol>> symbols;
    std::unordered_map<std::string, std::unique_ptr<Symbol>> instantiated;
    std::unordered_map<std::string, ClassFactory> classes;
    std::vector<SymbolTemplate> templates_;
    Palette palette_;
    std::vector<std::string> problems_;
    std::filesystem::path bitmapDir;
    bool loadedAnything = false;
    // Timelines outlive the library in their instances; they reach it through this token.
    std::shared_ptr<AssetLibrary*> self;
};

// The game's library. On first use it loads the installed library (assets/library next to the
// binary, or under SALTVANE_DATA_DIR), unless something was loaded into it before.
AssetLibrary& assets();

} // namespace platform
