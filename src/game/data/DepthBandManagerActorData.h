// Depth bands filled from an actor table: restricted records by their "min" and "max" rows,
// every other record in all bands.
#pragma once

#include "game/data/DepthBandManager.h"

namespace game {

class ActorData;

class DepthBandManagerActorData : public DepthBandManager {
public:
    explicit DepthBandManagerActorData(const ActorData* source = nullptr);

    void loadActorDataBands(const ActorData& source);
};

} // namespace game
