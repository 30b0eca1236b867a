// Test fixtures as readable XML.
#include "game/data/FiFixture.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fixtures {

namespace {

// Makes one forward pass: pos moves through the text while out grows, and nothing already written
// is changed later.
struct Encoder {
    // Held by reference, so the text must outlive the encoder; encodeXml keeps both within one
    // call.
    const std::string& xml;
    size_t pos = 0;
    std::vector<std::uint8_t> out{0xE0, 0x00, 0x00, 0x01, 0x00};

    [[noreturn]] void fail(const std::string& why) {
        throw std::runtime_error("fixture XML: " + why + " at " + std::to_string(pos));
    }

    // Replaces each entity with its character. The last arm of the choice yields the apostrophe,
    // the fifth entity.
    static std::string decode(const std::string& raw) {
        std::string text;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                text += raw[i];
                continue;
            }
            size_t end = raw.find(';', i);
            std::string entity = raw.substr(i + 1, end - i - 1);
            text += entity == "amp"    ? '&'
                    : entity == "lt"   ? '<'
                    : entity == "gt"   ? '>'
                    : entity == "quot" ? '"'
                                       : '\'';
            // Leaves i on the semicolon, which the loop's own step then passes.
            i = end;
        }
        return text;
    }

    void bytes(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

    // The length is stored less one, so "actor" is written with 4. An empty name has no such form.
    void name(std::uint8_t first, const std::string& n) {
        if (n.empty() || n.size() > 64)
            fail("name length");
        out.push_back(first);
        out.push_back(static_cast<std::uint8_t>(n.size() - 1));
        bytes(n);
    }

    void value(const std::string& v) {
        if (v.empty() || v.size() > 264)
            fail("value length");
        // Up to 8 bytes, the length less one fits in the single lead byte. Longer values put 0x08
        // first and then the length less 9, so the limit of 264 gives 255, the most a byte holds.
        if (v.size() <= 8) {
            out.push_back(static_cast<std::uint8_t>(v.size() - 1));
        } else {
            out.push_back(0x08);
            out.push_back(static_cast<std::uint8_t>(v.size() - 9));
        }
        bytes(v);
    }

    void chunk(const std::string& t) {
        if (t.size() > 258)
            fail("text length");
        // One or two bytes of text carry their length in the lead byte; longer text stores it less
        // 3, so 258 gives 255. An empty text would wrap at the subtraction, and run drops blank
        // text before it gets here.
        if (t.size() <= 2) {
            out.push_back(static_cast<std::uint8_t>(0x80 | (t.size() - 1)));
        } else {
            out.push_back(0x82);
            out.push_back(static_cast<std::uint8_t>(t.size() - 3));
        }
        bytes(t);
    }

    void skipSpace() {
        // The cast matters: isspace is undefined for a negative char, which bytes above 127 can
        // be.
        while (pos < xml.size() && isspace(static_cast<unsigned char>(xml[pos])))
            ++pos;
    }

    // Stops on the first character that cannot belong to a name, and returns an empty string if
    // that is the current one.
    std::string token() {
        size_t start = pos;
        while (pos < xml.size() &&
               (isalnum(static_cast<unsigned char>(xml[pos])) || xml[pos] == '_' ||
                xml[pos] == '-' || xml[pos] == '.' || xml[pos] == ':'))
            ++pos;
        return xml.substr(start, pos - start);
    }

    void run() {
        while (pos < xml.size()) {
            // The longer openings are tried first, because each of them also starts with the plain
            // '<' tested last.
            if (xml.compare(pos, 4, "<!--") == 0) {
                pos = xml.find("-->", pos) + 3;
            } else if (xml.compare(pos, 2, "<?") == 0) {
                pos = xml.find("?>", pos) + 2;
            } else if (xml.compare(pos, 2, "</") == 0) {
                pos = xml.find('>', pos) + 1;
                out.push_back(0xF0);
            } else if (xml[pos] == '<') {
                ++pos;
                std::string element = token();
                // Collected before anything is written, as the element's first byte depends on
                // whether it has attributes.
                std::vector<std::pair<std::string, std::string>> attributes;
                while (true) {
                    skipSpace();
                    if (xml[pos] == '/' || xml[pos] == '>')
                        break;
                    std::string key = token();
                    skipSpace();
                    if (xml[pos] != '=')
                        fail("expected =");
                    ++pos;
                    skipSpace();
                    char quote = xml[pos++];
                    size_t end = xml.find(quote, pos);
                    attributes.emplace_back(key, decode(xml.substr(pos, end - pos)));
                    pos = end + 1;
                }
                bool selfClosing = xml[pos] == '/';
                pos = xml.find('>', pos) + 1;
                name(attributes.empty() ? 0x3C : 0x7C, element);
                for (const auto& [key, v] : attributes) {
                    name(0x78, key);
                    value(v);
                }
                // The attribute list has an end mark of its own. When the element closes at once,
                // that mark and the element's are joined in 0xFF; without attributes only the
                // element's is needed, so <a/> becomes 3C 00 61 F0.
                if (!attributes.empty())
                    out.push_back(selfClosing ? 0xFF : 0xF0);
                else if (selfClosing)
                    out.push_back(0xF0);
            } else {
                size_t end = xml.find('<', pos);
                std::string raw = xml.substr(pos, end - pos);
                // Text after the last tag has no '<' behind it, so pos goes to the end and the
                // loop finishes.
                pos = end == std::string::npos ? xml.size() : end;
                if (raw.find_first_not_of(" \t\r\n") == std::string::npos)
                    continue;
                chunk(decode(raw));
            }
        }
    }
};

} // namespace

std::vector<std::uint8_t> encodeXml(const std::string& xml) {
    Encoder encoder{xml};
    encoder.run();
    // The document's own end: without it the reader takes the file for one cut short.
    encoder.out.push_back(0xF0);
    return encoder.out;
}

// Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty string,
// not an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace fixtures
