// The record of one actor: a table template, a prefab placement or a placed instance in the
// world. Plain mutable data; the two copy operations are its only behaviour.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/data/DataRecord.h"

namespace game {

// Carries what the manager needs to build, draw and list one actor, and what the tiles keep while
// the actor is not live. A record is instantiated from a template or prefab entry, read by
// ActorManager when the actor is spawned, and replaced by a fresh copy when the actor is written
// back into the tiles. Records are shared by pointer among the tiles that hold them, so a change
// to a field is seen by every holder.
class ActorDef {
public:
    // These words are the keys of the manager's behaviour table; a record with a word outside that
    // table builds no actor.
    static inline const std::string BEHAVIOUR_CHEST = "Chest";
    static inline const std::string BEHAVIOUR_STATICBITMAP = "StaticBitmap";
    static inline const std::string BEHAVIOUR_ANIMATEDSCENERY = "AnimatedScenery";
    static inline const std::string BEHAVIOUR_FLOATINGLOOT = "FloatingLoot";
    static inline const std::string BEHAVIOUR_STATICLOOT = "StaticLoot";
    static inline const std::string BEHAVIOUR_CREATURECRAB = "CreatureCrab";
    static inline const std::string BEHAVIOUR_CREATURETANG = "CreatureTang";
    static inline const std::string BEHAVIOUR_CREATURESMALLJELLYFISH = "CreatureSmallJellyfish";
    static inline const std::string BEHAVIOUR_CREATURETALLJELLYFISH = "CreatureTallJellyfish";
    static inline const std::string BEHAVIOUR_CREATUREPUFFERFISH = "CreaturePufferfish";
    static inline const std::string BEHAVIOUR_CREATURELONGFISH = "CreatureLongFish";
    static inline const std::string BEHAVIOUR_CREATURESHARK = "CreatureShark";
    static inline const std::string BEHAVIOUR_CREATUREMUTOID = "CreatureMutoid";
    static inline const std::string BEHAVIOUR_CREATUREATLANTISDROID = "CreatureAtlantisDroid";
    static inline const std::string BEHAVIOUR_CREATUREPROBE = "CreatureProbe";
    static inline const std::string BEHAVIOUR_MINE = "Mine";
    static inline const std::string BEHAVIOUR_LANTERN = "Lantern";
    static inline const std::string BEHAVIOUR_BUBBLESPAWNER = "BubbleSpawner";
    static inline const std::string BEHAVIOUR_CREATURESMALLFISHSPAWNER = "CreatureSmallFishSpawner";
    static inline const std::string BEHAVIOUR_CREATURELONGFISHSPAWNER = "CreatureLongFishSpawner";
    static inline const std::string BEHAVIOUR_CREATURETALLJELLYSPAWNER = "CreatureTallJellySpawner";
    static inline const std::string BEHAVIOUR_ACTORCHESTSPAWNER = "ActorChestSpawner";
    static inline const std::string BEHAVIOUR_MESSAGEBOTTLESPAWNER = "MessageBottleSpawner";
    static inline const std::string BEHAVIOUR_CREATUREPROBESPAWNER = "CreatureProbeSpawner";
    static inline const std::string BEHAVIOUR_CREATURECRABSPAWNER = "CreatureCrabSpawner";
    static inline const std::string BEHAVIOUR_REFINERYCORE = "RefineryCore";

    // hasType() looks for these words inside `type`, so one record can carry several, and a new
    // word must not be part of another.
    static inline const std::string TYPE_NAME_SCENERY = "Scenery";
    static inline const std::string TYPE_NAME_UPDATEABLE = "Updateable";
    static inline const std::string TYPE_NAME_TAPPABLE = "Tappable";
    // The word searched for is "Collidable", unlike the constant's name.
    static inline const std::string TYPE_NAME_COLLECTABLE = "Collidable";
    static inline const std::string TYPE_NAME_TURNBASED = "Turnbased";
    static inline const std::string TYPE_NAME_FIGHTABLE = "Fightable";

    // The manager draws a record with any other layer word on the foreground.
    static inline const std::string LAYER_FOREGROUND = "Foreground";
    static inline const std::string LAYER_BACKGROUND = "Background";
    static inline const std::string LAYER_MIDGROUND = "Midground";

    // `properties` is stored itself, not copied (templates share the table's map).
    ActorDef(std::int32_t x, std::int32_t y, double rotation, std::string name, std::string mode,
             std::string assetClass, std::string behaviour, std::string type,
             std::int32_t toughness, std::shared_ptr<TextMap> properties, std::string layer,
             std::int32_t zOrder, bool flipHoriz, bool flipVert, double genChance = 1);

    // World pixels in a placed record; the manager builds an actor only where a tile lies under
    // this point.
    std::int32_t x;
    std::int32_t y;
    double rotation;
    // Stands in as the name when a record without an instance name is written back.
    std::string defName;
    std::string mode;
    // Ties a record to its live actor: a second world spawn with the same name adds a use instead
    // of an actor. Without a value it matches no live actor.
    std::optional<std::string> instanceName;
    // The art class name, created through the asset library.
    std::string assetClass;
    // Selects the maker and the kind of art.
    std::string behaviour;
    // Decides which of the manager's lists the actor joins.
    std::string type;
    std::int32_t toughness;
    std::shared_ptr<TextMap> properties;
    // Building a creature overwrites this with the midground word.
    std::string layer;
    // Higher values are drawn further in front; on the midground the value is not used.
    std::int32_t zOrder;
    bool flipHoriz;
    bool flipVert;
    double genChance;

    // A copy at the relative offset plus the prefab origin, with its own property map (one
    // level deep) and generation chance 1.
    std::shared_ptr<ActorDef> instantiate(std::int32_t prefabX, std::int32_t prefabY,
                                          const std::string& instanceName) const;
    // Takes an absolute world position and leaves the relative offset out of it.
    std::shared_ptr<ActorDef> instantiateAt(std::int32_t worldX, std::int32_t worldY,
                                            const std::string& instanceName) const;

    // True when the category word stands anywhere in `type`.
    bool hasType(const std::string& word) const { return type.find(word) != std::string::npos; }

private:
    // Set once from the constructor's position and kept apart from x, which instantiation and
    // placement change.
    std::int32_t relativeX;
    std::int32_t relativeY;
};

} // namespace game
