// One record of a content table: its fields as texts, exactly as the data file wrote them, and
// for the actor and upgrade tables a map of properties. Tables with lists inside a record
// (depth bands, collections, missions, radio messages) extend it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace game {

using TextMap = std::map<std::string, std::string>;

class DataRecord {
public:
    TextMap fields;
    // Null until the record's "properties" element; shared with every actor template made
    // from the record, so a template writes into the table's own map.
    std::shared_ptr<TextMap> properties;

    bool has(const std::string& name) const { return fields.count(name) != 0; }
    // The field's text, or null when the file did not give it.
    const std::string* find(const std::string& name) const;
    // The field's text, empty when absent.
    std::string text(const std::string& name) const;
    // The field read as an integer (0 when absent or no number).
    std::int32_t integer(const std::string& name) const;
    // True only for the exact text "true".
    bool isTrue(const std::string& name) const;

    const std::string* findProperty(const std::string& name) const;
    std::string property(const std::string& name) const;
    std::int32_t intProperty(const std::string& name) const;

    virtual ~DataRecord() = default;
};

} // namespace game
