// libFuzzer entry for the data-file reader and every content table: any bytes, two passes of
// the reader with every accessor touched, then each table built from the same bytes.
#include "Main.h"
#include "game/data/AchievementsData.h"
#include "game/data/ActorData.h"
#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "game/data/DataFileWatch.h"
#include "game/data/GenParamsData.h"
#include "game/data/MissionsData.h"
#include "game/data/PrefabData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/RanksData.h"
#include "game/data/ResultsMessagesData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/TileData.h"
#include "game/data/UpgradesData.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <vector>

// The prefab table reads the art scale from the hub; the fuzzer has no hub.
int Main::bitmapScaler = 1;
int Main::tileWidth = 31;
int Main::tileHeight = 31;

namespace {
// Walks an id-keyed table the way the game does, so that every stored record is touched.
template <class Table> std::size_t walk(Table& table) {
    std::size_t seen = 0;
    table.resetIndex();
    while (!table.isDone) {
        if (table.getNextEntry()) {
            ++seen;
        }
    }
    return seen + static_cast<std::size_t>(table.count);
}

using Bytes = std::vector<std::uint8_t>;

// Every table the start-up builds and the buyers the market reads later, each under the root
// element of its own data file.
struct TableBuild {
    const char* root;
    std::size_t (*build)(const Bytes&);
};

template <class Table> std::size_t walked(const Bytes& bytes) {
    Table table(bytes);
    return walk(table);
}

std::size_t actorsAndPrefabs(const Bytes& bytes) {
    game::ActorData actors(bytes, "fuzz");
    game::PrefabData prefabs(bytes, actors, actors, actors, 1);
    return 1;
}

const TableBuild TABLES[] = {
    {"actors", actorsAndPrefabs},
    {"creatures", actorsAndPrefabs},
    {"loot", actorsAndPrefabs},
    {"coral", actorsAndPrefabs},
    {"templates", actorsAndPrefabs},
    {"locations", actorsAndPrefabs},
    {"tiletypes",
     [](const Bytes& bytes) { return static_cast<std::size_t>(game::TileData(bytes).count()); }},
    {"genparams",
     [](const Bytes& bytes) {
         game::GenParamsData table(bytes);
         return std::size_t{1};
     }},
    {"upgrades", walked<game::UpgradesData>},
    {"supplies", walked<game::SuppliesData>},
    {"collections", walked<game::CollectionsData>},
    {"achievements", walked<game::AchievementsData>},
    {"suits", walked<game::SuitsData>},
    {"ships", walked<game::ShipsData>},
    {"ranks", walked<game::RanksData>},
    {"radiomessages",
     [](const Bytes& bytes) {
         game::RadioMessagesData table(bytes);
         return std::size_t{1};
     }},
    {"missions", walked<game::MissionsData>},
    {"resultsmessages",
     [](const Bytes& bytes) {
         game::ResultsMessagesData table(bytes);
         return std::size_t{1};
     }},
    {"data", [](const Bytes& bytes) { return game::BuyersData(bytes).genBuyerName().size(); }},
};

// One table an input: the one whose data file has the input's root element, so that each seed
// feeds its own table, else one chosen by the input's length, so that every table also meets
// foreign and damaged files. Building them all would cost each input fifteen more passes.
std::size_t buildTable(const Bytes& bytes, const std::string& root) {
    const TableBuild* chosen = &TABLES[bytes.size() % std::size(TABLES)];
    for (const TableBuild& table : TABLES) {
        if (root == table.root) {
            chosen = &table;
        }
    }
    game::DataFileWatch watch;
    return chosen->build(bytes) + watch.damagedFiles().size();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Diagnostics are expected on almost every input; writing them would only slow the run.
    platform::setTraceSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::utils::BinaryXMLParser parser;
    parser.load(std::span<const std::uint8_t>(data, size));
    std::size_t first = 0;
    std::size_t octets = 0;
    std::string root;
    bool alternate = false;
    while (parser.parseNode()) {
        ++first;
        // The way the tables read: an element's text right after its start, some of the time.
        if (!parser.isTextNode() && alternate) {
            parser.parseElementText();
        }
        alternate = !alternate;
        if (parser.nodeName()) {
            octets += parser.nodeName()->size();
            if (first == 1) {
                root = *parser.nodeName();
            }
        }
        if (parser.characterData()) {
            octets += parser.characterData()->size();
        }
        if (parser.attributes()) {
            for (const auto& [key, value] : *parser.attributes()) {
                octets += key.size() + value.size();
            }
            parser.attribute("id");
        }
        octets += static_cast<std::size_t>(parser.depth());
    }
    // A second pass over the same bytes yields the same nodes.
    parser.rewind();
    std::size_t second = 0;
    alternate = false;
    while (parser.parseNode()) {
        ++second;
        if (!parser.isTextNode() && alternate) {
            parser.parseElementText();
        }
        alternate = !alternate;
    }
    if (first != second) {
        __builtin_trap();
    }
    octets += buildTable(Bytes(data, data + size), root);
    volatile std::size_t sink = octets;
    (void)sink;
    return 0;
}
