// Depth bands filled from a prefab file.
#include "game/data/DepthBandManagerBinary.h"

#include "game/data/DataFileReader.h"
#include "game/data/DataValue.h"

namespace game {

void DepthBandManagerBinary::loadBinaryBands(const std::vector<std::uint8_t>& source,
                                             const std::string& nodeName,
                                             const std::vector<bool>* accepted) {
    if (bandList.empty()) {
        addDefaultBand();
    }
    DataFileReader reader(source, "prefab bands");
    std::int32_t currentId = 0;
    bool filing = true;
    size_t position = 0;
    bool pending = false;
    auto endsDepth = [&nodeName](const std::string& element) {
        return element == nodeName || element == "row" || element == "message";
    };
    while (pending || reader.next()) {
        pending = false;
        if (!reader.isElement()) {
            continue;
        }
        const std::string& name = reader.name();
        if (name == nodeName) {
            currentId = static_cast<std::int32_t>(DataValue::toUInt(reader.attribute("id")));
            filing = !accepted || (position < accepted->size() && (*accepted)[position]);
            ++position;
        } else if (name == "depth") {
            const std::string* restricted = reader.attribute("restricted");
            if (!restricted || *restricted != "true") {
                if (filing) {
                    allowForAllDepths(currentId);
                }
                continue;
            }
            bool haveMin = false;
            bool haveMax = false;
            std::int32_t rowMin = 0;
            std::int32_t rowMax = 0;
            while (!(haveMin && haveMax) && reader.next()) {
                if (!reader.isElement()) {
                    continue;
                }
                if (endsDepth(reader.name())) {
                    pending = true;
                    break;
                }
                if (reader.name() == "min" || reader.name() == "max") {
                    bool isMin = reader.name() == "min";
                    auto text = reader.readText();
                    std::int32_t row =
                        static_cast<std::int32_t>(DataValue::toUInt(text ? &*text : nullptr));
                    (isMin ? rowMin : rowMax) = row;
                    (isMin ? haveMin : haveMax) = true;
                }
            }
            if (haveMin && haveMax && filing) {
                addToBand(currentId, rowMin, rowMax);
            }
        }
    }
}

} // namespace game
