// Depth bands filled from a prefab file.
#include "game/data/DepthBandManagerBinary.h"

#include "game/data/DataFileReader.h"
#include "game/data/DataValue.h"

namespace game {

void DepthBandManagerBinary::loadBinaryBands(const std::vector<std::uint8_t>& source,
                                             const std::string& nodeName) {
    if (bandList.empty()) {
        addDefaultBand();
    }
    DataFileReader reader(source, "prefab bands");
    std::int32_t currentId = 0;
    while (reader.next()) {
        if (!reader.isElement()) {
            continue;
        }
        const std::string& name = reader.name();
        if (name == nodeName) {
            currentId = static_cast<std::int32_t>(DataValue::toUInt(reader.attribute("id")));
        } else if (name == "depth") {
            const std::string* restricted = reader.attribute("restricted");
            if (!restricted || *restricted != "true") {
                allowForAllDepths(currentId);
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
                if (reader.name() == "min" || reader.name() == "max") {
                    bool isMin = reader.name() == "min";
                    auto text = reader.readText();
                    std::int32_t row =
                        static_cast<std::int32_t>(DataValue::toUInt(text ? &*text : nullptr));
                    (isMin ? rowMin : rowMax) = row;
                    (isMin ? haveMin : haveMax) = true;
                }
            }
            if (haveMin && haveMax) {
                addToBand(currentId, rowMin, rowMax);
            }
        }
    }
}

} // namespace game
