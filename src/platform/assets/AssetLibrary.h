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
#include <string_view>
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

    // Takes in every *.json of `libraryDir` in name order; bitmaps are read from `bitmapDir`.
    // Each file is checked whole as JSON and its symbols are noted where they lie; a symbol is
    // read and built when it is first asked for (or by buildAll), so its own problems are
    // reported then. Returns false when a file was refused (not one JSON object: cut short or
    // damaged) or its palette, sections, templates or names had a problem; the good files and
    // symbols are still there.
    bool loadFolder(const std::filesystem::path& libraryDir,
                    const std::filesystem::path& bitmapDir);
    // The installed library: <install folder>/assets/library and assets/bitmaps.
    bool loadInstalled();
    // One file or text, its symbols built at once: false when anything in it had a problem.
    bool loadFile(const std::filesystem::path& file);
    bool loadText(const std::string& json, const std::string& sourceName);
    // Builds every symbol not yet asked for; false when any of them had a problem (each is
    // then in problems()). What asset-check runs before it looks at the symbols.
    bool buildAll();
    // Builds symbols not yet asked for, in file order, until `budgetMs` of wall time is spent
    // (one at least, when any is left); returns how many are left. The game spends a little of
    // its early frames on it, so that the screens to come find their art built.
    std::size_t buildSome(double budgetMs);
    std::size_t unbuilt() const { return pending.size(); }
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

    // Loaded symbol names, sorted: every symbol of the files, and the inline parts of those
    // built so far (all of them after buildAll); templates' instances not included.
    std::vector<std::string> symbolNames() const;
    const std::vector<SymbolTemplate>& templates() const { return templates_; }
    const Palette& palette() const { return palette_; }
    // Every problem met while loading, "file: symbol: what".
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct File;
    // A symbol noted in a file and not yet built.
    struct Pending {
        std::size_t file;
        std::string_view text;
    };

    // Reads `text`, which the library keeps, into a file of its own; nullptr (reported) when
    // it is not one JSON object.
    File* scanFile(std::string text, const std::string& sourceName);
    bool readPalette(const File& file);
    bool indexFile(File& file);
    const Symbol* build(const std::string& name);
    bool add(std::unique_ptr<Symbol> symbol, const std::string& sourceName,
             const std::filesystem::path& pictures);
    void report(const std::string& problem);
    void attach(Symbol& symbol, const std::filesystem::path& pictures);
    const Symbol* findTemplate(const std::string& name);

    std::vector<std::unique_ptr<File>> files;
    std::unordered_map<std::string, Pending> pending;
    // Every noted name in file order, and how far buildSome has come along it.
    std::vector<std::string> noted;
    std::size_t notedDone = 0;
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
// Whether the game's library holds something and, when it took in the installed library itself,
// every file of it was whole (none cut short or damaged, no palette, section or name problem):
// what the game's start checks before it shows anything.
bool installedAssetsWhole();

} // namespace platform
