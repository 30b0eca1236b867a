// Writes an XML tree back as indented text XML, the form the data files are authored in.
#pragma once

#include "fastinfoset/XmlNode.h"

#include <string>
#include <vector>

namespace fastinfoset {

class XmlTextWriter {
public:
    // The whole document, with an XML declaration and one element per line. An element that
    // holds text keeps its text inline and exactly as it is.
    static std::string write(const XmlNode& root);

    // One line per element or text, depth first, for comparing documents: "  E name a=1 b=2"
    // (attributes sorted, two spaces per level) and "  T text" (backslashes and line breaks
    // escaped). Layout white space between elements is left out and adjacent texts are joined.
    static std::vector<std::string> listNodes(const XmlNode& root);

    static std::string escapeText(const std::string& text);
    static std::string escapeAttribute(const std::string& value);

private:
    static void writeElement(const XmlNode& element, int depth, std::string& out);
    static void listElement(const XmlNode& element, int depth, std::vector<std::string>& out);
};

} // namespace fastinfoset
