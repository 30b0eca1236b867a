// The reader yields no element ends; the depth of each node says where it belongs.
#include "fastinfoset/FastInfosetDecoder.h"

#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

#include <vector>

namespace fastinfoset {

bool FastInfosetDecoder::decode(std::span<const std::uint8_t> bytes, XmlNode& root) {
    message.clear();
    root = XmlNode();
    std::vector<std::string> diagnostics;
    vorn::utils::BinaryXMLParser parser;
    // Where the reader stood when it spoke, so that whoever mends the file knows where to look.
    platform::TraceSink previous = platform::setTraceSink([&](const std::string& line) {
        diagnostics.push_back(line + " (at octet " + std::to_string(parser.offset()) + ")");
    });
    bool loaded = parser.load(bytes);
    // Open elements from the root down; a node at depth d is a child of path[d - 1].
    std::vector<XmlNode*> path;
    bool haveRoot = false;
    int count = 0;
    while (loaded && parser.parseNode()) {
        ++count;
        std::size_t depth = static_cast<std::size_t>(parser.depth());
        if (parser.isTextNode()) {
            if (!parser.characterData()) {
                message = "node " + std::to_string(count) + ": text refers to a missing entry";
                break;
            }
            if (depth == 0 || depth > path.size()) {
                message = "node " + std::to_string(count) + ": text outside the root element";
                break;
            }
            XmlNode text;
            text.isText = true;
            text.text = std::string(*parser.characterData());
            path[depth - 1]->children.push_back(std::move(text));
            continue;
        }
        if (!parser.nodeName()) {
            message = "node " + std::to_string(count) + ": element name refers to a missing entry";
            break;
        }
        XmlNode element;
        element.name = std::string(*parser.nodeName());
        if (parser.attributes()) {
            for (const auto& [name, value] : *parser.attributes()) {
                if (!value) {
                    message = "node " + std::to_string(count) + ": attribute " + std::string(name) +
                              " has no value";
                    break;
                }
                element.attributes.emplace_back(std::string(name), std::string(*value));
            }
            if (!message.empty()) {
                break;
            }
        }
        if (depth == 0) {
            if (haveRoot) {
                message = "node " + std::to_string(count) + ": a second root element";
                break;
            }
            haveRoot = true;
            root = std::move(element);
            path.assign(1, &root);
            continue;
        }
        if (depth > path.size()) {
            message = "node " + std::to_string(count) + ": element outside the root element";
            break;
        }
        path.resize(depth);
        XmlNode* parent = path.back();
        parent->children.push_back(std::move(element));
        path.push_back(&parent->children.back());
    }
    platform::setTraceSink(previous);
    // The reader's own line says best what went wrong; it reads on after most of them.
    if (!diagnostics.empty()) {
        message = diagnostics.front();
    }
    if (message.empty() && !haveRoot) {
        message = "no root element";
    }
    return message.empty();
}

} // namespace fastinfoset
