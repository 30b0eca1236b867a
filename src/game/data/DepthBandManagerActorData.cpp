// Depth bands filled from an actor table.
#include "game/data/DepthBandManagerActorData.h"

#include "game/data/ActorData.h"

namespace game {

// Without a source there are no bands, and getIdByDepth answers -1 until a table is loaded.
DepthBandManagerActorData::DepthBandManagerActorData(const ActorData* source) {
    if (source) {
        loadActorDataBands(*source);
    }
}

void DepthBandManagerActorData::loadActorDataBands(const ActorData& source) {
    // Starting over lets a second load replace the first instead of adding to it.
    bandList.clear();
    min_ = 0;
    max_ = 0;
    for (const auto& [name, record] : source.lookUp) {
        if (record->text("depthRestricted") == "true") {
            addDepthBand(record->integer("min"), record->integer("max"));
        }
    }
    if (bandList.empty()) {
        addDefaultBand();
    }
    // A second pass, because every boundary must exist before ids are filed: a later split would
    // leave an id in the upper part only, and a later band would miss the unrestricted ids.
    for (const auto& [name, record] : source.lookUp) {
        if (record->text("depthRestricted") == "true") {
            addToBand(record->integer("id"), record->integer("min"), record->integer("max"));
        } else {
            allowForAllDepths(record->integer("id"));
        }
    }
}

} // namespace game
