// The tables' side of the binary XML reader: one forward pass over a data file, node by node,
// with the field-text rule every table shares and the id checks that keep hostile ids out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::utils {
class BinaryXMLParser;
}

namespace game {

class DataFileReader {
public:
    // `source` must outlive the reader (the parser reads the caller's buffer). `fileLabel`
    // names the file in trace lines.
    DataFileReader(const std::vector<std::uint8_t>& source, std::string fileLabel);
    ~DataFileReader();
    DataFileReader(const DataFileReader&) = delete;
    DataFileReader& operator=(const DataFileReader&) = delete;

    // Moves to the next element start or character chunk; false at the end of the data.
    bool next();
    bool isText() const { return textNode; }
    bool isElement() const { return !textNode; }
    // The element's name; empty for text and for names the reader could not decode.
    const std::string& name() const { return nodeName; }
    // The element's attribute, or null when it has none of that name (or its value is null).
    const std::string* attribute(std::string_view key) const;
    const std::string& text() const { return characterData; }

    // The text of the field element just read, when the element has one. An empty field reads
    // nothing, so it never swallows the element (or record) after it.
    std::optional<std::string> readText();
    // The same text without a copy, for a caller that only looks at it: valid until the next
    // node is read.
    std::optional<std::string_view> readTextView();
    // The next node taken whatever it is (collection items are read as fixed node runs):
    // its text when it is text, nothing when it is an element or the data ended.
    std::optional<std::string> takeNode();

    // The position a record id keeps its record at in a list: the integer of its text, 0 when
    // the text is missing or no number (a record without an id). False, with a trace line
    // naming the file, only for a number outside 0 to MAX_RECORD_ID, which no list could hold.
    bool recordId(const std::string* idText, std::int32_t& id) const;

    // True once the pass ended before the end of the data: a wrong header, a cut or a damaged
    // item. The table built so far is partial; the reader also tells the thread's
    // DataFileWatch when it goes.
    bool failed() const;

    // Ids above it would grow a list without bound.
    static constexpr std::int32_t MAX_RECORD_ID = 100000;

private:
    struct Attribute {
        std::string key;
        std::string value;
    };

    std::unique_ptr<vorn::utils::BinaryXMLParser> parser;
    std::string label;
    bool textNode = false;
    // The current node, copied into buffers that are reused from node to node, so that reading
    // a file costs no allocation per node once they have grown.
    std::string nodeName;
    std::string characterData;
    std::vector<Attribute> attrs;
    std::size_t attributeCount = 0;
};

} // namespace game
