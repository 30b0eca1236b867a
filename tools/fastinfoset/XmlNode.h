// One node of a text XML document as the data tools hold it: an element or a run of text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace fastinfoset {

struct XmlNode {
    bool isText = false;
    // Element name, or empty for text.
    std::string name;
    // In document order; names are unique within one element.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlNode> children;
    // The text of a text node, entities already replaced.
    std::string text;
    // Line of the source where the node starts (1-based; 0 when it has no source).
    int line = 0;

    bool operator==(const XmlNode&) const = default;
};

} // namespace fastinfoset
