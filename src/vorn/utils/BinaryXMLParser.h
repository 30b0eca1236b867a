// Pull reader for the game's data files: the small Fast Infoset subset they are written in.
// Each parseNode() yields the next element start or text chunk; element ends are not reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::utils {

class BinaryXMLParser {
public:
    // Attribute name to value. Transparent, so look-ups take a string_view or a literal.
    using Attributes = std::map<std::string, std::string, std::less<>>;

    BinaryXMLParser();

    // Starts a pass over a whole file. The reader keeps a view of the caller's bytes (no copy):
    // they must outlive the pass. True when the file opens with the header E0 00 00 01 00.
    bool load(const std::vector<std::uint8_t>& source);
    bool load(std::span<const std::uint8_t> source);
    // A temporary buffer would be gone before the first parseNode().
    bool load(std::vector<std::uint8_t>&& source) = delete;

    // Back to the start of the loaded bytes with empty tables: the next pass repeats the first.
    void rewind();

    // Reads the next element start or character chunk into the current node. False at the end
    // of the data, and when a damaged or unsupported item ended the pass (a trace line says
    // which); every later call is false too.
    bool parseNode();

    // Reads the text of the element just started, when it has one: true with characterData()
    // set when the next item is that element's own character chunk. Otherwise nothing is read,
    // characterData() stays null and the next parseNode() yields the following item, so an
    // element without text never takes the next element as its text.
    bool parseElementText();

    // The current node.
    bool isTextNode() const { return textNode; }
    const std::optional<std::string>& nodeName() const { return name; }
    const std::optional<Attributes>& attributes() const { return attributeMap; }
    const std::optional<std::string>& characterData() const { return text; }

    // The current element's attribute, or nullptr when it is absent (or there is no map).
    const std::string* attribute(std::string_view attributeName) const;

    // Elements enclosing the current node: 0 for the document's root element, 1 for its
    // children and for text directly inside it. Lets a caller rebuild the nesting.
    int depth() const { return nodeDepth; }

    // True once a damaged or unsupported item has ended the pass (a diagnostic was written).
    bool failed() const { return passFailed; }

private:
    bool readHeader();
    bool readOctet(std::uint8_t& octet);
    bool readString(std::size_t length, std::string& out);
    bool fail(const std::string& diagnostic);
    bool cutShort();
    void clearNode();
    bool readElement(std::uint8_t first);
    bool readElementName(std::uint8_t first, std::optional<std::string>& out);
    bool readAttributes(Attributes& map, bool& closesElement);
    bool readAttributeName(std::uint8_t first, std::optional<std::string>& out);
    bool readAttributeValue(std::optional<std::string>& out);
    bool readCharacterChunk(std::uint8_t first);
    bool refuseOtherItem(std::uint8_t first);
    void resetTables();

    std::span<const std::uint8_t> data;
    std::size_t position = 0;

    // Position 0 of each table is the empty text, so the first real entry has index 1.
    std::vector<std::string> elementNameTable;
    std::vector<std::string> attributeNameTable;
    std::vector<std::string> attributeValueTable;
    std::vector<std::string> contentCharacterChunkTable;
    // Local names of elements and attributes together: a literal attribute name may give its
    // local name as an index into this list, which both kinds of name share.
    std::vector<std::string> localNameTable;

    // Open elements, the document itself counted as one: 0 once the document has ended.
    int openDepth = 0;
    // The element just yielded can still receive text (its attribute list did not close it).
    bool elementOpen = false;
    bool passEnded = true;
    bool passFailed = false;

    bool textNode = false;
    std::optional<std::string> name;
    std::optional<Attributes> attributeMap;
    std::optional<std::string> text;
    int nodeDepth = 0;
};

} // namespace vorn::utils
