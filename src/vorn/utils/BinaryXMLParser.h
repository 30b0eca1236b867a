// Pull reader for the game's data files: the small Fast Infoset subset they are written in.
// Each parseNode() yields the next element start or text chunk; element ends are not reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::utils {

class BinaryXMLParser {
public:
    // One attribute of the current element. The value is null where the file gives it in a
    // form outside the subset, or by an index that has no entry.
    struct Attribute {
        std::string_view name;
        std::optional<std::string_view> value;
    };
    // In file order; a repeated name keeps its first place and takes the later value.
    using Attributes = std::vector<Attribute>;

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
    // of the data, and when an item the subset cannot read, or one cut short by the end of the
    // data, ended the pass (a trace line says which); every later call is false too.
    bool parseNode();

    // Reads the text of the element just started, when it has one: true with characterData()
    // set when the next item is that element's own character chunk. Otherwise nothing is read,
    // characterData() stays null and the next parseNode() yields the following item, so an
    // element without text never takes the next element as its text.
    bool parseElementText();

    // The current node. The texts are views into the loaded bytes (or into the reader, for a
    // text it had to repair): they stay valid until the next load() or rewind().
    bool isTextNode() const { return textNode; }
    // Null for a text node, and for an element whose name form is unsupported or whose index
    // has no entry.
    std::optional<std::string_view> nodeName() const { return name; }
    // Null for an element without attributes; an empty list when its attribute list is empty.
    const Attributes* attributes() const { return hasAttributes ? &attributeList : nullptr; }
    std::optional<std::string_view> characterData() const { return text; }

    // The current element's attribute value, or null when it is absent, null, or there is no
    // attribute list.
    std::optional<std::string_view> attribute(std::string_view attributeName) const;

    // Elements enclosing the current node: 0 for a top-level element, 1 for its children and
    // for text directly inside it. Lets a caller rebuild the nesting.
    int depth() const { return nodeDepth; }

    // True once an item the reader could not read on from ended the pass.
    bool failed() const { return passFailed; }

    // Octets of the loaded data read so far. After a node, the offset where the items after it
    // begin (terminators first); while a diagnostic is written, how far the reader had got.
    std::size_t offset() const { return position; }

private:
    bool readHeader();
    bool readOctet(std::uint8_t& octet);
    bool readText(std::size_t length, std::string_view& out);
    std::string_view repairedText(const std::uint8_t* bytes, std::size_t length);
    bool fail(const char* diagnostic);
    bool cutShort();
    bool endOfData();
    void clearNode();
    void closeElements(int count);
    bool readElement(std::uint8_t first);
    bool readElementName(std::uint8_t first, std::optional<std::string_view>& out);
    bool readAttributes(bool& closesElement);
    bool readAttributeName(std::uint8_t first, std::optional<std::string_view>& out);
    bool readAttributeValue(std::optional<std::string_view>& out);
    bool readCharacterChunk(std::uint8_t form);
    void resetTables();

    std::span<const std::uint8_t> data;
    std::size_t position = 0;

    // Position 0 of each table is the empty text, so the first real entry has index 1. Entries
    // are views into the loaded bytes or into `repaired`.
    std::vector<std::string_view> elementNameTable;
    std::vector<std::string_view> attributeNameTable;
    // A value in a form outside the subset but marked for the table holds its place as null.
    std::vector<std::optional<std::string_view>> attributeValueTable;
    std::vector<std::string_view> contentCharacterChunkTable;
    // Local names of elements and attributes together: a literal attribute name may give its
    // local name as an index into this list, which both kinds of name share.
    std::vector<std::string_view> localNameTable;
    // Texts whose UTF-8 was damaged, as repaired; a deque so that views into it stay valid.
    std::deque<std::string> repaired;

    // Open elements, the document itself counted as one. Extra terminators stop at 0, and an
    // item after that starts the top level again.
    int openDepth = 0;
    // The element just yielded can still receive text (its attribute list did not close it).
    bool elementOpen = false;
    bool passEnded = true;
    bool passFailed = false;

    bool textNode = false;
    std::optional<std::string_view> name;
    bool hasAttributes = false;
    Attributes attributeList;
    std::optional<std::string_view> text;
    int nodeDepth = 0;
};

} // namespace vorn::utils
