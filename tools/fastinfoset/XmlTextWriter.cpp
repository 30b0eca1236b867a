// Text XML output of the data tools: fi2xml's document and the node listings of the checks.
#include "fastinfoset/XmlTextWriter.h"

#include <algorithm>

namespace fastinfoset {
namespace {

// Turns an XmlNode tree into text in two forms: an XML document that can be parsed again, and a
// flat listing with one line per node for comparing trees. Both walk the tree recursively and
// append to an output passed down from the public call. Both treat white space beside child
// elements as layout and drop it if the element has no other text, but keep it where it is the
// sole content.
bool isLayout(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Keeps each node on one line. The backslash is doubled so that a real line break, shown as \n,
// differs from a typed backslash and n, shown as \\n.
std::string listEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// '\r' becomes a reference because XML readers turn a plain one into '\n'. Escaping '>' keeps
// "]]>", which XML forbids in text, from appearing.
std::string XmlTextWriter::escapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Tabs and line breaks need references here, though not in text: typed plainly inside a value,
// they would be read back as spaces.
std::string XmlTextWriter::escapeAttribute(const std::string& value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string XmlTextWriter::write(const XmlNode& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    writeElement(root, 0, out);
    return out;
}

// Each way out ends with exactly one line break; the mixed content branch relies on this when it
// removes the last character of a child.
void XmlTextWriter::writeElement(const XmlNode& element, int depth, std::string& out) {
    std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
    out += indent + "<" + element.name;
    for (const auto& [name, value] : element.attributes) {
        out += " " + name + "=\"" + escapeAttribute(value) + "\"";
    }
    bool hasElements = std::any_of(element.children.begin(), element.children.end(),
                                   [](const XmlNode& child) { return !child.isText; });
    bool hasText =
        std::any_of(element.children.begin(), element.children.end(),
                    [](const XmlNode& child) { return child.isText && !isLayout(child.text); });
    if (element.children.empty()) {
        out += "/>\n";
        return;
    }
    // Text alone is written with no layout around it, since any added space would become part of
    // the value. This holds for text of spaces only, too.
    if (!hasElements) {
        out += ">";
        for (const auto& child : element.children) {
            out += escapeText(child.text);
        }
        out += "</" + element.name + ">\n";
        return;
    }
    if (hasText) {
        // Mixed content: any added layout would change the text, so it stays on one line.
        out += ">";
        for (const auto& child : element.children) {
            if (child.isText) {
                out += escapeText(child.text);
            } else {
                // Written apart at depth 0 so that no indent comes before the tag, and the final
                // line break is removed before the text that follows.
                std::string inner;
                writeElement(child, 0, inner);
                inner.pop_back();
                out += inner;
            }
        }
        out += "</" + element.name + ">\n";
        return;
    }
    out += ">\n";
    for (const auto& child : element.children) {
        // Only layout text can be left at this point, and the new indent takes its place.
        if (!child.isText) {
            writeElement(child, depth + 1, out);
        }
    }
    out += indent + "</" + element.name + ">\n";
}

std::vector<std::string> XmlTextWriter::listNodes(const XmlNode& root) {
    std::vector<std::string> out;
    listElement(root, 0, out);
    return out;
}

// For <a y="2" x="1">hi<b/></a> the lines are "E a x=1 y=2", "  T hi" and "  E b": text stands at
// the depth of a child element.
void XmlTextWriter::listElement(const XmlNode& element, int depth, std::vector<std::string>& out) {
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    // Sorts a copy, as attribute order means nothing in XML; two trees that differ only in it give
    // the same listing.
    auto attributes = element.attributes;
    std::sort(attributes.begin(), attributes.end());
    std::string line = indent + "E " + element.name;
    for (const auto& [name, value] : attributes) {
        line += " " + name + "=" + listEscape(value);
    }
    out.push_back(line);
    bool hasElements = std::any_of(element.children.begin(), element.children.end(),
                                   [](const XmlNode& child) { return !child.isText; });
    std::string pending;
    // Separate from the string being empty, so an empty text node in an element without child
    // elements still gets its line.
    bool textPending = false;
    auto flush = [&] {
        if (textPending && !(hasElements && isLayout(pending))) {
            out.push_back(indent + "  T " + listEscape(pending));
        }
        pending.clear();
        textPending = false;
    };
    for (const auto& child : element.children) {
        if (child.isText) {
            pending += child.text;
            textPending = true;
            continue;
        }
        // Neighbouring text nodes join into one line, which has to go out before the child's lines
        // to keep document order.
        flush();
        listElement(child, depth + 1, out);
    }
    // Text after the last child has no element behind it to trigger the flush.
    flush();
}

} // namespace fastinfoset
