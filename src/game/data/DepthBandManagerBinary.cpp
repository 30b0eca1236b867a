// Depth bands filled from a prefab file.
#include "game/data/DepthBandManagerBinary.h"

#include "game/data/DataFileReader.h"
#include "game/data/DataValue.h"

namespace game {

// Takes "min" and "max" in either order, passing over text and other elements, and stops as soon
// as it has both.
DepthBandManagerBinary::DepthRows
DepthBandManagerBinary::readRestrictedDepth(DataFileReader& reader, std::string_view nodeName,
                                            bool& pending) {
    DepthRows rows;
    bool haveMin = false;
    bool haveMax = false;
    while (!(haveMin && haveMax) && reader.next()) {
        if (!reader.isElement()) {
            continue;
        }
        const std::string_view name = reader.name();
        // The next record has begun before both rows were found. Its start is already consumed, so
        // pending tells loadBinaryBands to handle the current node instead of moving on and losing
        // that record.
        if (name == nodeName || name == "row" || name == "message") {
            pending = true;
            break;
        }
        const bool isMin = name == "min";
        if (!isMin && name != "max") {
            continue;
        }
        const auto text = reader.readText();
        // An empty or malformed field reads as row 0, and so does a negative one; it still counts
        // as found.
        const auto row = static_cast<std::int32_t>(DataValue::toUInt(text ? &*text : nullptr));
        (isMin ? rows.min : rows.max) = row;
        (isMin ? haveMin : haveMax) = true;
    }
    // When false, the caller drops this filing.
    rows.complete = haveMin && haveMax;
    return rows;
}

void DepthBandManagerBinary::fileBands(const std::vector<Filing>& filings,
                                       const std::vector<bool>* accepted) {
    // No boundaries are made from the filings themselves: they go into the bands already present,
    // or into the default 1-10 band when there are none.
    if (bandList.empty()) {
        addDefaultBand();
    }
    for (const Filing& filing : filings) {
        // The filter goes by the record's position, not its id. With accepted holding true, false,
        // position 1 is dropped, and so is position 2, which lies past the end. A negative
        // position is not filtered.
        if (accepted && filing.position >= 0 &&
            !(static_cast<std::size_t>(filing.position) < accepted->size() &&
              (*accepted)[static_cast<std::size_t>(filing.position)])) {
            continue;
        }
        if (filing.everyDepth) {
            allowForAllDepths(filing.id);
        } else {
            addToBand(filing.id, filing.min, filing.max);
        }
    }
}

void DepthBandManagerBinary::loadBinaryBands(const std::vector<std::uint8_t>& source,
                                             const std::string& nodeName,
                                             const std::vector<bool>* accepted) {
    // The pass only collects filings; the bands are touched after it, in file order.
    DataFileReader reader(source, "prefab bands");
    std::vector<Filing> filings;
    Filing item;
    bool pending = false;
    // With pending set, the short circuit skips next() and the node left by readRestrictedDepth is
    // looked at again.
    while (pending || reader.next()) {
        pending = false;
        if (!reader.isElement()) {
            continue;
        }
        const std::string_view name = reader.name();
        if (name == nodeName) {
            item.id = static_cast<std::int32_t>(DataValue::toUInt(reader.attribute("id")));
            // Counts every record element, whether or not it turns out to have a depth, so that
            // positions stay in step with accepted.
            ++item.position;
        } else if (name == "depth") {
            // A copy carries the current record's id and position, so several depth elements in
            // one record each make their own filing without altering item.
            Filing filing = item;
            const std::string* restricted = reader.attribute("restricted");
            if (!restricted || *restricted != "true") {
                filing.everyDepth = true;
                filings.push_back(filing);
                continue;
            }
            const DepthRows rows = readRestrictedDepth(reader, nodeName, pending);
            if (rows.complete) {
                filing.min = rows.min;
                filing.max = rows.max;
                filings.push_back(filing);
            }
        }
    }
    fileBands(filings, accepted);
}

} // namespace game
