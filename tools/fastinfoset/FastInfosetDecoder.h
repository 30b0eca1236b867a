// Rebuilds the XML tree of a data file from the game's own reader, so the tools and the checks
// see exactly what the game reads.
#pragma once

#include "fastinfoset/XmlNode.h"

#include <cstdint>
#include <span>
#include <string>

namespace fastinfoset {

class FastInfosetDecoder {
public:
    // False with error() set when the reader rejects the file (its first line, with the octet
    // it had reached) or yields a node that has no place in a document (a name or text missing
    // from its table, text outside the root). A file cut anywhere short of its end is refused.
    bool decode(std::span<const std::uint8_t> bytes, XmlNode& root);
    const std::string& error() const { return message; }

private:
    std::string message;
};

} // namespace fastinfoset
