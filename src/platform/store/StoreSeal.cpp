// The store file's check: {"storeChecksum":"<16 hex>", then the record's own members. The
// checksum covers the record's text exactly as it stands without the check member.
#include "platform/store/StoreSeal.h"

#include <cstdio>

namespace platform {
namespace {
constexpr std::size_t HEX_DIGITS = 16;
// {"storeChecksum":"
constexpr std::size_t VALUE_AT = 2 + StoreSeal::MEMBER.size() + 3;
// ...and the closing quote of the value.
constexpr std::size_t SEAL_SIZE = VALUE_AT + HEX_DIGITS + 1;

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

std::string hexText(std::uint64_t value) {
    char buffer[HEX_DIGITS + 1];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return std::string(buffer, HEX_DIGITS);
}

// Whether the file opens the way a sealed one does, whatever its member's name now reads: a
// flipped letter in the name must not make a checked file pass for one written before checks.
bool shapedLikeSeal(std::string_view file) {
    if (file.size() < SEAL_SIZE || file.substr(0, 2) != "{\"" ||
        file.substr(VALUE_AT - 3, 3) != "\":\"") {
        return false;
    }
    for (std::size_t i = VALUE_AT; i < VALUE_AT + HEX_DIGITS; ++i) {
        if (!isHex(file[i])) {
            return false;
        }
    }
    return file[VALUE_AT + HEX_DIGITS] == '"';
}
} // namespace

std::uint64_t StoreSeal::checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string StoreSeal::seal(std::string_view body) {
    std::string file;
    file.reserve(body.size() + SEAL_SIZE + 1);
    file += "{\"";
    file += MEMBER;
    file += "\":\"";
    file += hexText(checksum(body));
    file += '"';
    if (body.size() <= 2) {
        file += '}'; // the empty record "{}"
    } else {
        file += ',';
        file.append(body.substr(1));
    }
    return file;
}

StoreSeal::Kind StoreSeal::open(std::string_view file, std::string& body, std::string& why) {
    if (!shapedLikeSeal(file)) {
        body.assign(file);
        return Kind::Unsealed;
    }
    if (file.substr(2, MEMBER.size()) != MEMBER) {
        why = "check member damaged";
        return Kind::Broken;
    }
    std::string_view rest = file.substr(SEAL_SIZE);
    if (rest == "}") {
        body = "{}";
    } else if (!rest.empty() && rest.front() == ',') {
        body = "{";
        body.append(rest.substr(1));
    } else {
        why = "check member damaged";
        return Kind::Broken;
    }
    if (file.substr(VALUE_AT, HEX_DIGITS) != hexText(checksum(body))) {
        why = "checksum mismatch";
        return Kind::Broken;
    }
    return Kind::Sealed;
}

} // namespace platform
