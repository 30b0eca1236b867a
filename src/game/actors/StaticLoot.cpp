// A fixed loot item: collected by tap or touch alike, with no grace.
#include "game/actors/StaticLoot.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/LootPickup.h"
#include "game/data/CollectionsData.h"
#include "game/dive/Game.h"
#include "game/effects/StarEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "utils/BitmapDataManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AudioManager.h"

namespace game {

namespace {
// Builds a fixed pickup from a placement record and pays it out once. The maker takes the picture
// data out of the library art, and the constructor shows it at the clip scale and keeps it so that
// dispose can give it back. Collecting ends in storeLoot, where isRemove shuts out a second
// payout. The record's name, cut at its last underscore, is the key passed to the collections, the
// inventory and the statistics, and a service that is absent is skipped.
std::shared_ptr<platform::Bitmap> scaledPicture(const std::shared_ptr<platform::BitmapData>& bmd) {
    if (!bmd) {
        return nullptr;
    }
    auto picture = platform::make<platform::Bitmap>(bmd);
    picture->setScaleX(Main::mcScaler);
    picture->setScaleY(Main::mcScaler);
    return picture;
}
} // namespace

// The base is initialised before the members, so scaledPicture reads objectBMD before the last
// initialiser moves it into picture.
StaticLoot::StaticLoot(std::int32_t x, std::int32_t y, double rotation,
                       std::optional<std::string> name, std::int32_t toughness,
                       std::shared_ptr<platform::BitmapData> objectBMD, TileNode* originTile,
                       std::optional<std::string> typeId, std::int32_t coinValue,
                       std::shared_ptr<ActorDef> actorDef)
    : Actor(x, y, rotation, false, false, 0, std::move(name), toughness, scaledPicture(objectBMD),
            originTile, std::move(actorDef)),
      coinValue(coinValue), typeId(std::move(typeId)), picture(std::move(objectBMD)) {}

// Art that is not a bitmap gives a null picture; the item is still built, with nothing to show.
std::shared_ptr<Actor> StaticLoot::make(const ActorParts& parts) {
    auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(parts.art);
    const ActorDef& def = *parts.def;
    return std::make_shared<StaticLoot>(def.x, def.y, def.rotation, def.instanceName, def.toughness,
                                        bitmap ? bitmap->bitmapData() : nullptr, parts.originTile,
                                        parts.text("lootType"), parts.integer("coinValue"),
                                        parts.def);
}

// "Blue_Gem_12" gives "Blue_Gem". A name without an underscore gives an empty string, not the
// whole name.
std::string StaticLoot::iconNameOf(const std::string& recordName) {
    const auto cut = recordName.rfind('_');
    return cut == std::string::npos ? std::string() : recordName.substr(0, cut);
}

void StaticLoot::dispose() {
    // The picture data came from the shared library, so it goes back through the manager. Clearing
    // picture afterwards keeps a second call from giving it back twice.
    if (Game::bitmapDataMan != nullptr && picture) {
        Game::bitmapDataMan->freeBMD(picture);
    }
    picture.reset();
    renderObject.reset();
}

void StaticLoot::spawned() {
    if (Game::actorMan != nullptr) {
        Game::actorMan->deleteFromWorldData(*this);
    }
}

void StaticLoot::storeLoot() {
    // A tap and a touch can both arrive before the actor is taken away; the second stops here.
    if (isRemove) {
        return;
    }
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup("collect coin");
    }
    const std::string icon = iconNameOf(actorDef ? actorDef->defName : std::string());
    // Stays unset when the collections do not know the icon, and is handed on that way.
    std::optional<std::string> displayName;
    if (Main::collections != nullptr) {
        if (const std::string* shown = Main::collections->getItemNameByIconName(icon)) {
            displayName = *shown;
        }
    }
    if (Main::inventory != nullptr) {
        Main::inventory->addItemToCollection(icon);
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportCollectableFound(icon);
        // A crystal is reported twice on purpose of the two counts: as a find like other items,
        // and as a crystal.
        if (icon == CRYSTAL_ICON) {
            Main::playerStats->reportCrystalCollected();
        }
        Main::playerStats->collectLoot(coinValue);
    }
    // Marked before the pickup is finished, so that anything the finish sets off already sees a
    // spent item.
    isRemove = true;
    LootPickup::finish(*this, StarEffect::TYPE_LARGE, coinValue, displayName);
}

} // namespace game
