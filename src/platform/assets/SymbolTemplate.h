// A family of symbols made from one description: "PolaroidSuit_{icon}" matches any name of that
// form, and the parameters captured from the name (and those derived from them) are written
// into the description's texts. New data records thus get art without anyone drawing it.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SymbolTemplate {
public:
    using Params = std::map<std::string, std::string>;

    // Reads a template; nothing, with `error` set, for a bad pattern or parameter.
    static std::optional<SymbolTemplate> read(const std::string& pattern, const nlohmann::json& def,
                                              std::string& error);

    const std::string& pattern() const { return pattern_; }
    // Number of literal characters: among templates that match a name, the most specific wins.
    size_t literalLength() const { return literalLength_; }
    // The captured parameters when `name` has the pattern's form.
    std::optional<Params> match(const std::string& name) const;
    // The symbol description for `name`, every "{param}" replaced; nothing when it does not match.
    std::optional<nlohmann::json> instantiate(const std::string& name) const;
    // Names to instantiate when checking the library: from "samples", else one made-up name.
    std::vector<std::string> sampleNames() const;

private:
    struct Part {
        std::string literal;
        std::string param; // empty for a literal part
    };
    struct Derived {
        std::string name;
        enum class Kind { Pick, Words, Upper, Lower, Has } kind = Kind::Words;
        std::string from;
        std::vector<std::string> choices;        // Pick
        std::string needle, whenTrue, whenFalse; // Has
    };

    // The literal and parameter parts of the pattern.
    bool readPattern(const std::string& pattern, std::string& error);
    // One derived parameter: a rule that makes it from the captured ones.
    static bool readDerived(const std::string& name, const nlohmann::json& rule, Derived& d,
                            std::string& error);
    // An object of texts (other values as their JSON text); empty for anything else.
    static Params paramsOf(const nlohmann::json& values);
    bool matchFrom(const std::string& name, size_t pos, size_t part, Params& out) const;
    Params derive(const std::string& name, Params params) const;
    void substitute(nlohmann::json& value, const Params& params) const;

    std::string pattern_;
    std::vector<Part> parts;
    size_t literalLength_ = 0;
    std::vector<Derived> derived;
    std::map<std::string, Params> overrides;
    std::vector<Params> samples;
    nlohmann::json symbol;
};

} // namespace platform
