// Reads the text XML the data files are authored in: elements, attributes, text, comments, the
// five entities and character references, UTF-8. Anything else is refused with its line.
#pragma once

#include "fastinfoset/XmlNode.h"

#include <string>
#include <string_view>

namespace fastinfoset {

class XmlTextReader {
public:
    // Parses a whole document into its root element. On failure returns false and sets
    // error() to "file:line: reason".
    bool parse(std::string_view source, const std::string& fileName, XmlNode& root);
    const std::string& error() const { return message; }

private:
    bool fail(const std::string& reason);
    bool atEnd() const { return position >= input.size(); }
    bool startsWith(std::string_view prefix) const;
    void advance(std::size_t count);
    void skipSpace();
    bool skipMisc();
    bool readName(std::string& out);
    bool readReference(std::string& out);
    bool readElement(XmlNode& element);
    bool readAttributeValue(std::string& out);
    bool readComment();
    bool readDeclaration();

    std::string_view input;
    std::size_t position = 0;
    int line = 1;
    std::string file;
    std::string message;
    int nesting = 0;
};

} // namespace fastinfoset
