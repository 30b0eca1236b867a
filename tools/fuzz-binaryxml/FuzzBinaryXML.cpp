// libFuzzer entry for the data-file reader and every content table: any bytes, two passes of
// the reader with every accessor touched, then the table of the input's kind built from it.
#include "game/data/BuyersData.h"
#include "game/data/ContentTables.h"
#include "game/data/PrefabData.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<std::uint8_t>;
using game::ContentTables;

// The root element of each data file is its name without ".fi"; the buyers' file is "data".
std::string rootOf(const ContentTables::Row& row) {
    if (row.file == ContentTables::BUYERS_NAMES) {
        return "data";
    }
    return row.file.substr(0, row.file.size() - 3);
}

// One table of the content-table list an input: the one whose data file has the input's root
// element, so that each seed feeds its own table, else one chosen by the input's length, so
// that every table also meets foreign and damaged files. Building them all would cost each
// input eighteen more passes. The list is the game's own, so a new table is fuzzed too.
std::size_t buildTable(const Bytes& bytes, const std::string& root) {
    const auto& rows = ContentTables::rows();
    const ContentTables::Row* chosen = &rows[bytes.size() % rows.size()];
    for (const ContentTables::Row& row : rows) {
        if (root == rootOf(row)) {
            chosen = &row;
        }
    }
    ContentTables tables;
    auto serve = [&bytes](const std::string&, Bytes& out) {
        out = bytes;
        return true;
    };
    // The prefabs resolve their names through the actor tables: those come from the same bytes.
    if (chosen->type == ContentTables::tagOf<game::PrefabData>()) {
        for (const std::string& file :
             {ContentTables::ACTORS, ContentTables::CREATURES, ContentTables::LOOT}) {
            tables.reload(file, serve);
        }
    }
    std::size_t seen = tables.reload(chosen->file, serve) ? 1 : 0;
    if (const auto* buyers = tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES)) {
        seen += buyers->genBuyerName().size();
    }
    return seen;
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
                octets += key.size() + (value ? value->size() : 0);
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
