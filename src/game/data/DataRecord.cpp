// One record of a content table.
#include "game/data/DataRecord.h"

#include "game/data/DataValue.h"

namespace game {

// The pointer leads into the map itself, so it lasts only as long as the entry does. Null tells an
// absent field from an empty one, which text() cannot.
const std::string* DataRecord::find(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

std::string DataRecord::text(const std::string& name) const {
    const std::string* value = find(name);
    return value ? *value : std::string();
}

// An absent field reaches toInt as null and gives 0, just like a field holding "0"; use has() or
// find() to tell them apart.
std::int32_t DataRecord::integer(const std::string& name) const {
    return DataValue::toInt(find(name));
}

bool DataRecord::isTrue(const std::string& name) const {
    const std::string* value = find(name);
    return value && *value == "true";
}

const std::string* DataRecord::findProperty(const std::string& name) const {
    // A record without a map answers like one whose map lacks the name.
    if (!properties)
        return nullptr;
    auto it = properties->find(name);
    return it == properties->end() ? nullptr : &it->second;
}

std::string DataRecord::property(const std::string& name) const {
    const std::string* value = findProperty(name);
    return value ? *value : std::string();
}

std::int32_t DataRecord::intProperty(const std::string& name) const {
    return DataValue::toInt(findProperty(name));
}

} // namespace game
