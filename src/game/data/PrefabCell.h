// One cell of a prefab grid: its tile code, whether it marks a location, and the actor
// placements anchored in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/actors/ActorDef.h"

namespace game {

class PrefabCell {
public:
    explicit PrefabCell(std::string type = "", bool isLocation = false)
        : type(std::move(type)), isLocation(isLocation) {}

    // "-" open water, "?" a generated block, or a tile type id.
    std::string type;
    bool isLocation;
    // Null until the first placement is anchored here; one placement stands in every cell
    // its bounds cover, so the generator makes one actor for all of them.
    std::shared_ptr<std::vector<std::shared_ptr<const ActorDef>>> actorList;

    void addActor(std::shared_ptr<const ActorDef> actor) {
        if (!actorList)
            actorList = std::make_shared<std::vector<std::shared_ptr<const ActorDef>>>();
        actorList->push_back(std::move(actor));
    }
};

} // namespace game
