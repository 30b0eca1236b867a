// The one list of data files and their tables: loads them in the start-up's order, owns them
// and lets them go in reverse. A new table is its class and one row in ContentTables.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ContentTables {
public:
    static inline const std::string ACTORS = "actors.fi";
    static inline const std::string CREATURES = "creatures.fi";
    static inline const std::string LOOT = "loot.fi";
    static inline const std::string CORAL = "coral.fi";
    static inline const std::string TEMPLATES = "templates.fi";
    static inline const std::string LOCATIONS = "locations.fi";
    static inline const std::string TILE_TYPES = "tiletypes.fi";
    static inline const std::string GEN_PARAMS = "genparams.fi";
    static inline const std::string UPGRADES = "upgrades.fi";
    static inline const std::string SUPPLIES = "supplies.fi";
    static inline const std::string COLLECTIONS = "collections.fi";
    static inline const std::string SUITS = "suits.fi";
    static inline const std::string SHIPS = "ships.fi";
    static inline const std::string BUYERS_NAMES = "buyers.fi";
    static inline const std::string ACHIEVEMENTS = "achievements.fi";
    static inline const std::string MISSIONS = "missions.fi";
    static inline const std::string RANKS = "ranks.fi";
    static inline const std::string RADIOMESSAGES = "radiomessages.fi";
    static inline const std::string RESULTSMESSAGES = "resultsmessages.fi";

    // Reads one data file whole; false (having written why) when it cannot. What the failure
    // means is the caller's: the load stops the start with a FATAL line, a reload keeps the
    // table it had.
    using Reader = std::function<bool(const std::string& file, std::vector<std::uint8_t>& out)>;
    // Makes a table from its file's bytes; the tables of earlier rows are already there.
    using Builder = std::function<std::shared_ptr<void>(const std::vector<std::uint8_t>& bytes,
                                                        const ContentTables& earlier)>;

    // Tells the table types apart without their definitions (readers may hold a declaration
    // only).
    using TypeTag = const void*;
    template <class T> static TypeTag tagOf() {
        static const char tag = 0;
        return &tag;
    }

    struct Row {
        std::string file;
        TypeTag type;
        // False for a table that its screen reads when it opens, not the start-up.
        bool atStartUp;
        Builder build;
    };

    // Every data file, in the order the start-up reads them; those read later come last.
    static const std::vector<Row>& rows();
    // The file names of rows(), in the same order.
    static const std::vector<std::string>& files();
    // Only those the start-up reads.
    static std::vector<std::string> startUpFiles();

    ContentTables();
    ~ContentTables();
    ContentTables(const ContentTables&) = delete;
    ContentTables& operator=(const ContentTables&) = delete;

    // Reads and builds every start-up table in order (with the later ones too when asked).
    // Stops at the first file the reader cannot give ("FATAL: data file missing or unreadable:
    // NAME"), or that does not read whole ("FATAL: data file damaged: NAME"), and returns
    // false; nothing after it is read. The prefab tables
    // place their actors for tiles of 31 x bitmapScaler pixels.
    bool load(const Reader& read, std::int32_t bitmapScaler, bool withLaterTables = false);
    // Builds one table again from its file (the collection screen's buyers). False for a file
    // of no row or one that cannot be read or does not read whole; the old table then stays.
    bool reload(const std::string& file, const Reader& read);
    // Lets every table go, the last loaded first. Harmless twice.
    void dispose();

    // The table built from `file`, or nullptr when it is not loaded or of another type.
    template <class T> T* get(const std::string& file) const {
        return static_cast<T*>(find(file, tagOf<T>()));
    }
    std::int32_t bitmapScaler() const { return scaler; }

private:
    void* find(const std::string& file, TypeTag type) const;
    // Builds the row's table and keeps it in place of an earlier one; false (and the earlier
    // one kept) when its file did not read whole.
    bool buildWhole(const Row& row, const std::vector<std::uint8_t>& bytes);

    struct Loaded {
        const Row* row;
        std::shared_ptr<void> table;
    };
    std::vector<Loaded> loaded;
    std::int32_t scaler = 1;
};

} // namespace game
