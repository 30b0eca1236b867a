// Hand-written reader for the small XML the data files use; recursive descent over the text.
#include "fastinfoset/XmlTextReader.h"

#include <cstdint>

namespace fastinfoset {
namespace {

// Deep enough for any data file, shallow enough that hostile input cannot exhaust the stack.
constexpr int MAX_NESTING = 256;

// Takes an unsigned char because a signed one would make the test for 0x80 fail. Octets from 0x80
// up are parts of UTF-8 sequences that parse has already checked, so a name never ends in the
// middle of a character.
bool isNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Picks the shortest form, as UTF-8 requires: U+00E9 becomes C3 A9. The caller has to keep out
// surrogates and codes above 0x10FFFF, which this does not test.
void appendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Offset of the first octet that is not well-formed UTF-8, or npos.
std::size_t firstBadUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The high bits of the lead octet give the number of octets that follow. A continuation
        // octet in lead position, or a lead of 0xF8 and up, gets 0 and is refused below.
        std::size_t extra = (lead & 0xE0) == 0xC0   ? 1
                            : (lead & 0xF0) == 0xE0 ? 2
                            : (lead & 0xF8) == 0xF0 ? 3
                                                    : 0;
        // The last octet of the sequence is at i + extra, so that offset must lie inside the text;
        // this also keeps the loop below from reading past the end.
        if (extra == 0 || i + extra >= text.size()) {
            return i;
        }
        // The mask keeps the payload of the lead. For C3 A9 it leaves 3, and the next octet adds
        // its six bits: (3 << 6) | 0x29 = 0xE9.
        std::uint32_t code = lead & (0x7F >> extra);
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return i;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t MINIMUM[] = {0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms, such as C0 AF for '/', by the least code each length may carry,
        // and also surrogates and codes beyond Unicode.
        if (code < MINIMUM[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += extra + 1;
    }
    return std::string_view::npos;
}

} // namespace

// Sets all state anew, so one reader can parse many documents, and a failed parse leaves nothing
// behind for the next. The source is only viewed, so it must stay alive during the call. After a
// failure root may hold part of the tree.
bool XmlTextReader::parse(std::string_view source, const std::string& fileName, XmlNode& root) {
    input = source;
    position = 0;
    line = 1;
    file = fileName;
    message.clear();
    nesting = 0;
    root = XmlNode();
    // The whole text is checked before any parsing, so the later steps can copy octets without
    // looking at sequences. UTF-16 with a byte order mark fails here, since FE and FF are no lead
    // octets.
    if (std::size_t bad = firstBadUtf8(input); bad != std::string_view::npos) {
        // Nothing has advanced yet, so the line of the bad octet is counted by hand for the
        // message.
        for (std::size_t i = 0; i < bad; ++i) {
            line += input[i] == '\n' ? 1 : 0;
        }
        return fail("text is not valid UTF-8");
    }
    if (startsWith("\xEF\xBB\xBF")) {
        position = 3;
    }
    // The space after the name tells the declaration from an instruction such as <?xml-stylesheet,
    // which skipMisc refuses. A declaration counts only at the very start, after the byte order
    // mark if there is one.
    if (startsWith("<?xml") && position + 5 < input.size() && isSpace(input[position + 5])) {
        if (!readDeclaration()) {
            return false;
        }
    }
    if (!skipMisc()) {
        return false;
    }
    if (atEnd() || input[position] != '<') {
        return fail("expected the root element");
    }
    if (!readElement(root)) {
        return false;
    }
    if (!skipMisc()) {
        return false;
    }
    // skipMisc stops at the first thing that is neither space nor comment, so a second root
    // element or stray text ends up here.
    if (!atEnd()) {
        return fail("content after the root element");
    }
    return true;
}

bool XmlTextReader::fail(const std::string& reason) {
    message = file + ":" + std::to_string(line) + ": " + reason;
    return false;
}

// At the end of input substr gives an empty view and the answer is false, but beyond the end it
// would throw. So position must never pass input.size().
bool XmlTextReader::startsWith(std::string_view prefix) const {
    return input.substr(position, prefix.size()) == prefix;
}

// Stops at the end of input and counts each '\n' passed, which keeps error lines right. Code that
// moves position directly may do so only over octets that hold no line break.
void XmlTextReader::advance(std::size_t count) {
    for (std::size_t i = 0; i < count && position < input.size(); ++i) {
        line += input[position++] == '\n' ? 1 : 0;
    }
}

void XmlTextReader::skipSpace() {
    while (!atEnd() && isSpace(input[position])) {
        advance(1);
    }
}

// White space and comments around the root element.
bool XmlTextReader::skipMisc() {
    while (true) {
        skipSpace();
        if (startsWith("<!--")) {
            if (!readComment()) {
                return false;
            }
        } else if (startsWith("<!DOCTYPE")) {
            return fail("document type declarations are not supported");
        } else if (startsWith("<?")) {
            return fail("processing instructions are not supported");
        } else {
            return true;
        }
    }
}

bool XmlTextReader::readDeclaration() {
    std::size_t end = input.find("?>", position);
    if (end == std::string_view::npos) {
        return fail("unterminated XML declaration");
    }
    std::string_view body = input.substr(position, end - position);
    // Without an encoding the text is taken as UTF-8, the XML default. The name is looked for only
    // after the word encoding, and in all upper or all lower case.
    if (auto at = body.find("encoding"); at != std::string_view::npos) {
        std::string_view rest = body.substr(at);
        bool utf8 = rest.find("UTF-8") != std::string_view::npos ||
                    rest.find("utf-8") != std::string_view::npos;
        if (!utf8) {
            return fail("only UTF-8 text is supported");
        }
    }
    advance(end + 2 - position);
    return true;
}

bool XmlTextReader::readComment() {
    // The search starts behind the opening four characters, so the dashes of "<!-->" cannot serve
    // as its end as well.
    std::size_t end = input.find("-->", position + 4);
    if (end == std::string_view::npos) {
        return fail("unterminated comment");
    }
    advance(end + 3 - position);
    return true;
}

bool XmlTextReader::readName(std::string& out) {
    if (atEnd() || !isNameStart(static_cast<unsigned char>(input[position]))) {
        return fail("expected a name");
    }
    std::size_t start = position;
    while (!atEnd() && isNameChar(static_cast<unsigned char>(input[position]))) {
        // No name character is a line break, so position can move without advance and the line
        // count stays right.
        ++position;
    }
    out.assign(input.substr(start, position - start));
    return true;
}

// At '&': one of the five entities or a character reference.
bool XmlTextReader::readReference(std::string& out) {
    std::size_t end = input.find(';', position);
    // The limit keeps a bare '&' from pairing with a ';' far away. The longest plain reference,
    // &#x10FFFF;, has its ';' 9 places after the '&'.
    if (end == std::string_view::npos || end - position > 12) {
        return fail("'&' must start an entity such as &amp;");
    }
    std::string_view entity = input.substr(position + 1, end - position - 1);
    if (entity == "lt") {
        out += '<';
    } else if (entity == "gt") {
        out += '>';
    } else if (entity == "amp") {
        out += '&';
    } else if (entity == "quot") {
        out += '"';
    } else if (entity == "apos") {
        out += '\'';
    } else if (entity.size() > 1 && entity[0] == '#') {
        // Only a lower case x marks a hexadecimal reference, as in XML. With "#X41" the X is taken
        // as a digit and refused.
        bool hex = entity[1] == 'x';
        std::string_view digits = entity.substr(hex ? 2 : 1);
        if (digits.empty()) {
            return fail("empty character reference");
        }
        std::uint32_t code = 0;
        for (char c : digits) {
            int digit = (c >= '0' && c <= '9')          ? c - '0'
                        : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                        : -1;
            if (digit < 0) {
                return fail("bad character reference &" + std::string(entity) + ";");
            }
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            // Testing after each digit keeps the sum in range: code is at most 0x10FFFF before the
            // next step, and 16 times that plus 15 still fits in 32 bits.
            if (code > 0x10FFFF) {
                return fail("character reference out of range");
            }
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) {
            return fail("character reference out of range");
        }
        // The result is appended directly and not scanned again. So &#10; in an attribute stays a
        // line break while a typed one becomes a space, and &lt; never opens a tag.
        appendUtf8(code, out);
    } else {
        return fail("unknown entity &" + std::string(entity) + ";");
    }
    advance(end + 1 - position);
    return true;
}

bool XmlTextReader::readAttributeValue(std::string& out) {
    if (atEnd() || (input[position] != '"' && input[position] != '\'')) {
        return fail("attribute value must be quoted");
    }
    char quote = input[position];
    advance(1);
    while (true) {
        if (atEnd()) {
            return fail("unterminated attribute value");
        }
        char c = input[position];
        // Only the quote that opened the value ends it; the other kind is plain content.
        if (c == quote) {
            advance(1);
            return true;
        }
        if (c == '<') {
            return fail("'<' inside an attribute value");
        }
        if (c == '&') {
            if (!readReference(out)) {
                return false;
            }
            continue;
        }
        // Line breaks and tabs inside a value read as spaces, as every XML reader does.
        if (c == '\r' && position + 1 < input.size() && input[position + 1] == '\n') {
            // Skips the '\r' of a pair so that "\r\n" gives one space, not two. The advance at the
            // end of the loop then passes the '\n' and counts the line.
            advance(1);
            c = '\n';
        }
        out += isSpace(c) ? ' ' : c;
        advance(1);
    }
}

// Expects position at '<' and leaves it just behind the element. It reads the start tag, then the
// content, calling itself for each child. Children keep their document order, and white space
// between them is kept as text; dropping it is left to the users of the tree.
bool XmlTextReader::readElement(XmlNode& element) {
    // Taken back on both successful exits but not on failure, which ends the whole parse. The
    // 257th open level is refused.
    if (++nesting > MAX_NESTING) {
        return fail("elements nested too deeply");
    }
    element.line = line;
    advance(1); // '<'
    if (!readName(element.name)) {
        return false;
    }
    while (true) {
        // Noted before the space is skipped, because it is needed only if an attribute follows:
        // <a/> and <a> are fine without it, but <a b="1"c="2"> is refused.
        bool spaced = !atEnd() && isSpace(input[position]);
        skipSpace();
        if (atEnd()) {
            return fail("unterminated start tag <" + element.name + ">");
        }
        if (startsWith("/>")) {
            advance(2);
            --nesting;
            return true;
        }
        if (input[position] == '>') {
            advance(1);
            break;
        }
        if (!spaced) {
            return fail("expected a space before an attribute");
        }
        std::string attributeName;
        if (!readName(attributeName)) {
            return false;
        }
        skipSpace();
        if (atEnd() || input[position] != '=') {
            return fail("expected '=' after attribute " + attributeName);
        }
        advance(1);
        skipSpace();
        std::string value;
        if (!readAttributeValue(value)) {
            return false;
        }
        // Keeps names unique within the element, which XmlNode promises. It has to run before the
        // name is moved into the list.
        for (const auto& existing : element.attributes) {
            if (existing.first == attributeName) {
                return fail("attribute " + attributeName + " given twice");
            }
        }
        element.attributes.emplace_back(std::move(attributeName), std::move(value));
    }
    // Content up to the matching end tag.
    while (true) {
        if (atEnd()) {
            return fail("element <" + element.name + "> is not closed");
        }
        if (startsWith("</")) {
            advance(2);
            std::string endName;
            if (!readName(endName)) {
                return false;
            }
            // Compared octet for octet, so case counts: <a></A> is refused.
            if (endName != element.name) {
                return fail("end tag </" + endName + "> does not match <" + element.name + ">");
            }
            skipSpace();
            if (atEnd() || input[position] != '>') {
                return fail("expected '>' after </" + endName);
            }
            advance(1);
            --nesting;
            return true;
        }
        if (startsWith("<!--")) {
            if (!readComment()) {
                return false;
            }
            continue;
        }
        if (startsWith("<![CDATA[")) {
            return fail("CDATA sections are not supported");
        }
        if (startsWith("<?") || startsWith("<!")) {
            return fail("processing instructions and declarations are not supported");
        }
        if (input[position] == '<') {
            // Built apart and moved in only when complete, so a failed child is not added to its
            // parent.
            XmlNode child;
            if (!readElement(child)) {
                return false;
            }
            element.children.push_back(std::move(child));
            continue;
        }
        // Text: runs up to the next markup; text split by a comment joins into one node.
        if (element.children.empty() || !element.children.back().isText) {
            XmlNode textNode;
            textNode.isText = true;
            textNode.line = line;
            element.children.push_back(std::move(textNode));
        }
        // The reference is taken after the push above, which could move the nodes. At least one
        // octet is always added here, so no empty text node arises.
        std::string& text = element.children.back().text;
        while (!atEnd() && input[position] != '<') {
            char c = input[position];
            if (c == '&') {
                if (!readReference(text)) {
                    return false;
                }
                continue;
            }
            // Line ends become '\n': for "\r\n" the '\r' is dropped and the next round adds the
            // '\n', while a lone '\r' is replaced. A '\r' written as &#13; takes the branch above
            // and survives.
            if (c == '\r') {
                advance(1);
                if (atEnd() || input[position] != '\n') {
                    text += '\n';
                }
                continue;
            }
            // Looks back at the text gathered so far. "]]&gt;" passes, because the reference is
            // handled before this test.
            if (c == '>' && startsWith(">") && text.size() >= 2 &&
                text.compare(text.size() - 2, 2, "]]") == 0) {
                return fail("']]>' is not allowed in text");
            }
            text += c;
            advance(1);
        }
    }
}

} // namespace fastinfoset
