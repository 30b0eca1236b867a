// The radio messages that tell hints during a dive ("radiomessages.fi"), line by line, with the
// speaker's portrait and the reward handed out when the message is shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class RadioMessageRecord : public DataRecord {
public:
    // Lines by their id, 1 to lineCount, in the order the pop-up shows them.
    std::map<std::int32_t, std::string> lines;
    std::int32_t lineCount = 0;

    const std::string* line(std::int32_t id) const {
        auto it = lines.find(id);
        return it == lines.end() ? nullptr : &it->second;
    }
};

class RadioMessagesData : public IdTable<RadioMessageRecord> {
public:
    explicit RadioMessagesData(const std::vector<std::uint8_t>& source);

    const RadioMessageRecord* getParamsByName(const std::string& name) const {
        return findByField("name", name);
    }
};

} // namespace game
