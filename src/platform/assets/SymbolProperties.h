// Custom properties that art carries for the code, such as the names of a boat's children that
// must show in front of the water ("moveToTopLayer") or a cell size.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace platform {

class SymbolProperties {
public:
    struct Value {
        std::vector<std::string> names; // a list of names, or one text as a list of one
        double number = 0.0;
        bool isNumber = false;
    };

    void set(const std::string& key, Value value) { values[key] = std::move(value); }
    bool has(const std::string& key) const { return values.count(key) != 0; }
    bool empty() const { return values.empty(); }
    // The list of names under `key`; empty when missing or a number.
    std::vector<std::string> names(const std::string& key) const;
    // The number under `key`, or `fallback` when missing or not a number.
    double number(const std::string& key, double fallback = 0.0) const;
    // The first name under `key`, or `fallback`.
    std::string text(const std::string& key, const std::string& fallback = "") const;
    const std::map<std::string, Value>& all() const { return values; }

private:
    std::map<std::string, Value> values;
};

} // namespace platform
