// The record of one actor.
#include "game/actors/ActorDef.h"

namespace game {

// Builds records and copies them, so that one template or prefab entry can be placed many times.
// The constructor stores the given position twice: x and y may change later, while relativeX and
// relativeY keep the offset that instantiate() adds to a prefab's origin.
ActorDef::ActorDef(std::int32_t x, std::int32_t y, double rotation, std::string name,
                   std::string mode, std::string assetClass, std::string behaviour,
                   std::string type, std::int32_t toughness, std::shared_ptr<TextMap> properties,
                   std::string layer, std::int32_t zOrder, bool flipHoriz, bool flipVert,
                   double genChance)
    : x(x), y(y), rotation(rotation), defName(std::move(name)), mode(std::move(mode)),
      assetClass(std::move(assetClass)), behaviour(std::move(behaviour)), type(std::move(type)),
      toughness(toughness), properties(std::move(properties)), layer(std::move(layer)),
      zOrder(zOrder), flipHoriz(flipHoriz), flipVert(flipVert), genChance(genChance), relativeX(x),
      relativeY(y) {}

std::shared_ptr<ActorDef> ActorDef::instantiate(std::int32_t prefabX, std::int32_t prefabY,
                                                const std::string& name) const {
    // Built from the relative offset, so a copy can itself be instantiated again; missing
    // properties become an empty map.
    auto copy = std::make_shared<ActorDef>(
        relativeX, relativeY, rotation, defName, mode, assetClass, behaviour, type, toughness,
        properties ? std::make_shared<TextMap>(*properties) : std::make_shared<TextMap>(), layer,
        zOrder, flipHoriz, flipVert, 1.0);
    // An offset of 16 in a prefab at 320 gives 336.
    copy->x = relativeX + prefabX;
    copy->y = relativeY + prefabY;
    copy->instanceName = name;
    return copy;
}

std::shared_ptr<ActorDef> ActorDef::instantiateAt(std::int32_t worldX, std::int32_t worldY,
                                                  const std::string& name) const {
    // The prefab origin does not matter here, as both coordinates are overwritten.
    auto copy = instantiate(0, 0, name);
    copy->x = worldX;
    copy->y = worldY;
    return copy;
}

} // namespace game
