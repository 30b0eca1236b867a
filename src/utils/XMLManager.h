// Names the nineteen data files and reads one whole from the installation folder. The names and
// their order come from the one list of content tables.
#pragma once

#include "game/data/ContentTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

class XMLManager {
public:
    using Tables = game::ContentTables;
    static inline const std::string& ACTORS = Tables::ACTORS;
    static inline const std::string& CREATURES = Tables::CREATURES;
    static inline const std::string& LOOT = Tables::LOOT;
    static inline const std::string& CORAL = Tables::CORAL;
    static inline const std::string& TEMPLATES = Tables::TEMPLATES;
    static inline const std::string& LOCATIONS = Tables::LOCATIONS;
    static inline const std::string& TILE_TYPES = Tables::TILE_TYPES;
    static inline const std::string& GEN_PARAMS = Tables::GEN_PARAMS;
    static inline const std::string& UPGRADES = Tables::UPGRADES;
    static inline const std::string& SUPPLIES = Tables::SUPPLIES;
    static inline const std::string& COLLECTIONS = Tables::COLLECTIONS;
    static inline const std::string& SUITS = Tables::SUITS;
    static inline const std::string& SHIPS = Tables::SHIPS;
    static inline const std::string& BUYERS_NAMES = Tables::BUYERS_NAMES;
    static inline const std::string& ACHIEVEMENTS = Tables::ACHIEVEMENTS;
    static inline const std::string& MISSIONS = Tables::MISSIONS;
    static inline const std::string& RANKS = Tables::RANKS;
    static inline const std::string& RADIOMESSAGES = Tables::RADIOMESSAGES;
    static inline const std::string& RESULTSMESSAGES = Tables::RESULTSMESSAGES;

    // Every data file, in the order the start-up reads them (the buyers last: they are read
    // when the collection screen opens).
    static const std::vector<std::string>& allFiles();

    // The whole file, read synchronously. A missing or unreadable file writes "Data file
    // missing or unreadable: <name>" and gives nothing. Whether that ends the game is the
    // caller's to say: the start-up stops with its FATAL line, the collection screen goes on
    // without its bidder names.
    static std::optional<std::vector<std::uint8_t>> getBinaryXML(const std::string& name);
    // The same read with a plain success flag; `out` is emptied on failure. It is the reader
    // the content tables load with.
    static bool getBinaryXML(const std::string& name, std::vector<std::uint8_t>& out);
};

} // namespace utils
