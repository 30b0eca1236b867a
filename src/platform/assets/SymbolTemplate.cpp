// Pattern matching and parameter substitution of symbol templates.
#include "platform/assets/SymbolTemplate.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace platform {
namespace {
std::uint32_t stableHash(const std::string& s) {
    // FNV-1a: the same name picks the same colour on every machine and every run.
    std::uint32_t h = 2166136261u;
    // Bytes are read as unsigned so that those above 127 are not sign-extended where plain char is
    // signed, which would change the hash between machines. The multiplication wraps modulo 2^32
    // by design.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Turns an identifier into readable text. A space goes in only where a capital follows a lowercase
// letter, so "TVSet" stays whole, "Level2Boss" gets no space at the digit, and "Red_Hat" gets one
// space rather than two.
std::string words(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '_') {
            out += ' ';
        } else {
            // "AndroidBot" reads "Android Bot".
            if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
                std::islower(static_cast<unsigned char>(s[i - 1]))) {
                out += ' ';
            }
            out += c;
        }
    }
    return out;
}

std::string transformCase(std::string s, bool upper) {
    for (char& c : s) {
        // The casts matter: toupper and tolower are undefined for negative values, which a plain
        // char can hold for non-ASCII bytes.
        c = char(upper ? std::toupper(static_cast<unsigned char>(c))
                       : std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Fills in each {param} in one pass from left to right. Inserted values are not scanned again, so
// a value that itself contains braces is copied as it stands and cannot cause endless expansion.
std::string replaceAll(const std::string& text, const SymbolTemplate::Params& params) {
    if (text.find('{') == std::string::npos) {
        return text;
    }
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out += text.substr(pos);
            break;
        }
        const size_t close = text.find('}', open);
        if (close == std::string::npos) {
            // An opening brace with no closing one is ordinary text, so the rest is copied
            // unchanged.
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, open - pos);
        auto it = params.find(text.substr(open + 1, close - open - 1));
        if (it != params.end()) {
            out += it->second;
        } else {
            // An unknown parameter keeps its braces: with only a=X, "{a}_{b}" becomes "X_{b}".
            out += text.substr(open, close - open + 1);
        }
        pos = close + 1;
    }
    return out;
}
} // namespace

// Builds a template from its pattern and JSON description. A bad pattern, symbol or derived
// parameter yields nullopt with the reason in `error`, while "overrides" or "samples" of the wrong
// type are skipped without a message.
std::optional<SymbolTemplate> SymbolTemplate::read(const std::string& pattern,
                                                   const nlohmann::json& def, std::string& error) {
    SymbolTemplate t;
    if (!t.readPattern(pattern, error)) {
        return std::nullopt;
    }
    if (!def.is_object() || !def.contains("symbol") || !def["symbol"].is_object()) {
        error = "template needs a \"symbol\" object";
        return std::nullopt;
    }
    t.symbol = def["symbol"];
    if (def.contains("params")) {
        if (!def["params"].is_object()) {
            error = "template \"params\" must be an object";
            return std::nullopt;
        }
        // The JSON object iterates in key order, not file order, and derive() evaluates the rules
        // in the order stored here. A rule can therefore build on another derived parameter only
        // if that one's name sorts before its own.
        for (const auto& [name, rule] : def["params"].items()) {
            Derived d;
            if (!readDerived(name, rule, d, error)) {
                return std::nullopt;
            }
            t.derived.push_back(std::move(d));
        }
    }
    if (def.contains("overrides") && def["overrides"].is_object()) {
        for (const auto& [instance, values] : def["overrides"].items()) {
            t.overrides[instance] = paramsOf(values);
        }
    }
    if (def.contains("samples") && def["samples"].is_array()) {
        for (const auto& sample : def["samples"]) {
            t.samples.push_back(paramsOf(sample));
        }
    }
    return t;
}

// Splits the pattern into parts that are either literal text or a parameter, with the other member
// left empty. "Hat_{icon}_On" becomes the literal "Hat_", the parameter "icon" and the literal
// "_On", for a literal length of 7.
bool SymbolTemplate::readPattern(const std::string& pattern, std::string& error) {
    pattern_ = pattern;
    size_t pos = 0;
    while (pos < pattern.size()) {
        const size_t open = pattern.find('{', pos);
        if (open == std::string::npos) {
            parts.push_back({pattern.substr(pos), ""});
            break;
        }
        if (open > pos) {
            parts.push_back({pattern.substr(pos, open - pos), ""});
        }
        const size_t close = pattern.find('}', open);
        // An empty name "{}" has to be rejected, because an empty `param` is what marks a part as
        // literal.
        if (close == std::string::npos || close == open + 1) {
            error = "bad template pattern";
            return false;
        }
        if (!parts.empty() && !parts.back().param.empty()) {
            // Two parameters side by side cannot be told apart.
            error = "template parameters need text between them";
            return false;
        }
        parts.push_back({"", pattern.substr(open + 1, close - open - 1)});
        pos = close + 1;
    }
    bool hasParam = false;
    for (const Part& p : parts) {
        literalLength_ += p.literal.size();
        hasParam = hasParam || !p.param.empty();
    }
    if (!hasParam) {
        error = "template pattern has no parameter";
        return false;
    }
    return true;
}

// Translates one rule into a Derived. The kinds are tested in a fixed order and the first key
// found wins, so a rule with both "pick" and "words" is a pick.
bool SymbolTemplate::readDerived(const std::string& name, const nlohmann::json& rule, Derived& d,
                                 std::string& error) {
    d.name = name;
    // A missing or non-string value reads as empty text. For the source parameter the check at the
    // end turns that into an error; for "then" and "else" it simply means an empty result.
    auto textOf = [&rule](const char* key) -> std::string {
        return rule.contains(key) && rule[key].is_string() ? rule[key].get<std::string>()
                                                           : std::string();
    };
    if (!rule.is_object()) {
        error = "template parameter " + name + " must be an object";
        return false;
    }
    if (rule.contains("pick")) {
        d.kind = Derived::Kind::Pick;
        // The list must not be empty, since derive() takes the hash modulo its size.
        if (!rule["pick"].is_array() || rule["pick"].empty()) {
            error = "template parameter " + name + ": \"pick\" needs a list";
            return false;
        }
        for (const auto& c : rule["pick"]) {
            d.choices.push_back(c.is_string() ? c.get<std::string>() : c.dump());
        }
        d.from = textOf("by");
    } else if (rule.contains("words")) {
        d.kind = Derived::Kind::Words;
        d.from = textOf("words");
    } else if (rule.contains("upper")) {
        d.kind = Derived::Kind::Upper;
        d.from = textOf("upper");
    } else if (rule.contains("lower")) {
        d.kind = Derived::Kind::Lower;
        d.from = textOf("lower");
    } else if (rule.contains("has")) {
        d.kind = Derived::Kind::Has;
        const auto& has = rule["has"];
        if (!has.is_array() || has.size() != 2 || !has[0].is_string() || !has[1].is_string()) {
            error = "template parameter " + name + ": \"has\" needs [param, text]";
            return false;
        }
        d.from = has[0].get<std::string>();
        d.needle = has[1].get<std::string>();
        d.whenTrue = textOf("then");
        d.whenFalse = textOf("else");
    } else {
        error = "template parameter " + name + " has no rule";
        return false;
    }
    if (d.from.empty()) {
        error = "template parameter " + name + " names no source parameter";
        return false;
    }
    return true;
}

// Flattens a JSON object to text values: strings are taken without quotes, anything else as its
// JSON form, so 3 becomes "3" and true becomes "true". A value that is not an object gives no
// parameters.
SymbolTemplate::Params SymbolTemplate::paramsOf(const nlohmann::json& values) {
    Params p;
    if (values.is_object()) {
        for (const auto& [k, v] : values.items()) {
            p[k] = v.is_string() ? v.get<std::string>() : v.dump();
        }
    }
    return p;
}

// Matches the parts from `part` onward against the name from `pos` onward, backtracking through
// recursion. `pos` never passes the end of the name, as compare() would throw if it did.
bool SymbolTemplate::matchFrom(const std::string& name, size_t pos, size_t part,
                               Params& out) const {
    if (part == parts.size()) {
        // Success requires the whole name to be used up; leftover text sends the caller on to a
        // longer capture.
        return pos == name.size();
    }
    const Part& p = parts[part];
    if (p.param.empty()) {
        if (name.compare(pos, p.literal.size(), p.literal) != 0) {
            return false;
        }
        return matchFrom(name, pos + p.literal.size(), part + 1, out);
    }
    // A parameter takes at least one character; try the shortest first so that a following
    // literal is found at its first place ("PolaroidSuit_{icon}_On" gives "Pants" for
    // "PolaroidSuit_Pants_On").
    for (size_t end = pos + 1; end <= name.size(); ++end) {
        out[p.param] = name.substr(pos, end - pos);
        if (matchFrom(name, end, part + 1, out)) {
            return true;
        }
    }
    // Drops the last failed capture, so a false result leaves no stale value behind for this
    // parameter.
    out.erase(p.param);
    return false;
}

std::optional<SymbolTemplate::Params> SymbolTemplate::match(const std::string& name) const {
    Params out;
    if (!matchFrom(name, 0, 0, out)) {
        return std::nullopt;
    }
    return out;
}

// Extends the captured parameters with "name", then the derived values, then the overrides for
// this exact name. Later steps replace earlier ones of the same name.
SymbolTemplate::Params SymbolTemplate::derive(const std::string& name, Params params) const {
    params["name"] = name;
    for (const Derived& d : derived) {
        // The count() check keeps a missing source from being inserted as an empty parameter; it
        // just reads as empty text.
        const std::string source = params.count(d.from) ? params[d.from] : std::string();
        switch (d.kind) {
        case Derived::Kind::Pick:
            // The choice depends only on the source text, so two picks with the same source and
            // equally long lists land on the same index and their entries stay paired.
            params[d.name] = d.choices[stableHash(source) % d.choices.size()];
            break;
        case Derived::Kind::Words:
            params[d.name] = words(source);
            break;
        case Derived::Kind::Upper:
            params[d.name] = transformCase(source, true);
            break;
        case Derived::Kind::Lower:
            params[d.name] = transformCase(source, false);
            break;
        case Derived::Kind::Has:
            params[d.name] = source.find(d.needle) != std::string::npos ? d.whenTrue : d.whenFalse;
            break;
        }
    }
    // Overrides come after the rules, so they have the final word, but values already derived from
    // an overridden parameter are not recomputed.
    auto o = overrides.find(name);
    if (o != overrides.end()) {
        for (const auto& [k, v] : o->second) {
            params[k] = v;
        }
    }
    return params;
}

// Walks the JSON recursively and replaces parameters in strings and object keys; numbers, booleans
// and null stay as they are. A replaced string remains a string, so "{n}" with n=5 gives "5", not
// a number.
void SymbolTemplate::substitute(nlohmann::json& value, const Params& params) const {
    if (value.is_string()) {
        value = replaceAll(value.get<std::string>(), params);
    } else if (value.is_array()) {
        for (auto& v : value) {
            substitute(v, params);
        }
    } else if (value.is_object()) {
        // Keys cannot be renamed in place, so the object is rebuilt. If two keys become equal
        // after substitution, the later one replaces the earlier.
        nlohmann::json rebuilt = nlohmann::json::object();
        for (auto& [k, v] : value.items()) {
            nlohmann::json copy = v;
            substitute(copy, params);
            rebuilt[replaceAll(k, params)] = std::move(copy);
        }
        value = std::move(rebuilt);
    }
}

std::optional<nlohmann::json> SymbolTemplate::instantiate(const std::string& name) const {
    auto captured = match(name);
    if (!captured) {
        return std::nullopt;
    }
    // Works on a copy, leaving the stored symbol with its placeholders for the next name.
    nlohmann::json out = symbol;
    substitute(out, derive(name, *captured));
    return out;
}

// Builds one name per sample by running the pattern in reverse, with "Sample" for any parameter
// the sample lacks. Without samples it still returns one name: "Hat_{icon}_On" gives
// "Hat_Sample_On".
std::vector<std::string> SymbolTemplate::sampleNames() const {
    std::vector<std::string> names;
    auto build = [&](const Params& values) {
        std::string n;
        for (const Part& p : parts) {
            if (p.param.empty()) {
                n += p.literal;
            } else {
                auto it = values.find(p.param);
                n += it != values.end() ? it->second : std::string("Sample");
            }
        }
        return n;
    };
    for (const Params& s : samples) {
        names.push_back(build(s));
    }
    if (names.empty()) {
        names.push_back(build({}));
    }
    return names;
}

} // namespace platform
