// Test fixtures as readable XML: a small encoder into the data files' binary form (every name
// and value written literally, terminators after each element and the document), enough to feed the
// tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// Encodes an XML text (elements, double-quoted attributes, text, the five entities). Text
// that is only white space is dropped, as the data files hold none.
std::vector<std::uint8_t> encodeXml(const std::string& xml);
// Reads a text file whole.
std::string readText(const std::string& path);

} // namespace fixtures
