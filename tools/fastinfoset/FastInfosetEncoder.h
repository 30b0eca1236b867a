// Writes an XML document in the Fast Infoset subset the game reads: names and repeated values
// by index, new ones literally with the add-to-table bit, and paired terminators.
#pragma once

#include "fastinfoset/XmlNode.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace fastinfoset {

class FastInfosetEncoder {
public:
    // The most octets and the highest index of each kind the subset can hold.
    static constexpr std::size_t MAX_NAME_OCTETS = 64;
    static constexpr std::size_t MAX_VALUE_OCTETS = 264;
    static constexpr std::size_t MAX_CHUNK_OCTETS = 258;
    static constexpr std::size_t MAX_ELEMENT_INDEX = 2080;
    static constexpr std::size_t MAX_ATTRIBUTE_NAME_INDEX = 64;
    static constexpr std::size_t MAX_VALUE_INDEX = 8256;
    // The reader's longest chunk index form takes 24 bits, the standard's 20: stay within both.
    static constexpr std::size_t MAX_CHUNK_INDEX = 263184 + (1u << 20);

    // Encodes the document whose root element is `root`. White space between elements is
    // layout and is dropped; other text is kept exactly. On failure returns false and sets
    // error() to "file:line: reason" for the first node the subset cannot hold.
    bool encode(const XmlNode& root, const std::string& fileName, std::vector<std::uint8_t>& out);
    const std::string& error() const { return message; }

private:
    using Table = std::unordered_map<std::string, std::size_t>;

    bool fail(const XmlNode& node, const std::string& reason);
    bool writeElement(const XmlNode& element, bool isRoot);
    bool writeAttribute(const XmlNode& element, const std::string& attributeName,
                        const std::string& value);
    bool writeText(const XmlNode& node);
    void writeLiteralName(const std::string& literal);
    void terminate();
    void flushTerminators();
    void put(std::uint8_t octet) { bytes->push_back(octet); }
    void putString(const std::string& text);

    // Index of each text in its table (first entry 1), and the entries so far.
    Table elementNames;
    Table attributeNames;
    Table attributeValues;
    Table chunks;
    std::size_t elementNameCount = 0;
    std::size_t attributeNameCount = 0;
    std::size_t attributeValueCount = 0;
    std::size_t chunkCount = 0;

    // Terminators owed: written in pairs as one double terminator before the next item.
    int pendingTerminators = 0;
    std::vector<std::uint8_t>* bytes = nullptr;
    std::string file;
    std::string message;
};

} // namespace fastinfoset
