// libFuzzer entry for the data-file reader: any bytes, two passes, every accessor touched.
#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Diagnostics are expected on almost every input; writing them would only slow the run.
    platform::setTraceSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vorn::utils::BinaryXMLParser parser;
    parser.load(std::span<const std::uint8_t>(data, size));
    std::size_t first = 0;
    std::size_t octets = 0;
    bool alternate = false;
    while (parser.parseNode()) {
        ++first;
        // The way the tables read: an element's text right after its start, some of the time.
        if (!parser.isTextNode() && alternate) {
            parser.parseElementText();
        }
        alternate = !alternate;
        if (parser.nodeName()) {
            octets += parser.nodeName()->size();
        }
        if (parser.characterData()) {
            octets += parser.characterData()->size();
        }
        if (parser.attributes()) {
            for (const auto& [key, value] : *parser.attributes()) {
                octets += key.size() + (value ? value->size() : 0);
            }
            parser.attribute("id");
        }
        octets += static_cast<std::size_t>(parser.depth());
    }
    // A second pass over the same bytes yields the same nodes.
    parser.rewind();
    std::size_t second = 0;
    alternate = false;
    while (parser.parseNode()) {
        ++second;
        if (!parser.isTextNode() && alternate) {
            parser.parseElementText();
        }
        alternate = !alternate;
    }
    if (first != second) {
        __builtin_trap();
    }
    volatile std::size_t sink = octets;
    (void)sink;
    return 0;
}
