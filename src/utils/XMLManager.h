// Names the nineteen data files and reads one whole from the installation folder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

class XMLManager {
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

    // Every data file, in the order the start-up reads them (the buyers last: they are read
    // when the collection screen opens).
    static const std::array<std::string, 19>& allFiles();

    // The whole file, read synchronously. A missing or unreadable file is fatal for the game:
    // it writes "FATAL: data file missing or unreadable: <name>" and gives nothing, so the
    // start-up can stop cleanly instead of building tables from nothing.
    static std::optional<std::vector<std::uint8_t>> getBinaryXML(const std::string& name);
    // The same read with a plain success flag; `out` is emptied on failure.
    static bool getBinaryXML(const std::string& name, std::vector<std::uint8_t>& out);
};

} // namespace utils
