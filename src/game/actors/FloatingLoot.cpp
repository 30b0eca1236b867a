// A floating loot item: its motion under gravity and drag, the loot magnet, and what collecting
// each loot type gives.
#include "game/actors/FloatingLoot.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/LootManager.h"
#include "game/actors/LootPickup.h"
#include "game/data/CollectionsData.h"
#include "game/dive/Game.h"
#include "game/effects/StarEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/time/Clock.h"
#include "utils/BitmapDataManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AudioManager.h"

#include <cmath>

namespace game {

namespace {
using utils::TutorialManager;

// Moves a loot item through the water and pays out what it holds. An item is built round a centre
// point but keeps its top left corner as its position; each update either pulls it towards the
// player or moves it with collisions, then applies drag and gravity for the next update.
// Collecting branches on the loot type to reach the inventory, statistics, HUD and tutorial, then
// credits the coins and marks the item for removal. The name in the loot table, worked out at
// construction, decides which supply or collectable is given.
const std::string PERK_LOOT_MAGNET = "LootMagnet";

std::shared_ptr<platform::Bitmap> scaledPicture(const std::shared_ptr<platform::BitmapData>& bmd) {
    if (!bmd) {
        return nullptr;
    }
    auto picture = platform::make<platform::Bitmap>(bmd);
    picture->setScaleX(Main::mcScaler);
    picture->setScaleY(Main::mcScaler);
    return picture;
}

// Turns a centre coordinate into the left or top edge, cutting the fraction towards zero: 100 with
// size 25 gives 87.5, so 87, while 5 gives -7.5, so -7.
std::int32_t centred(std::int32_t at, double size) {
    return static_cast<std::int32_t>(std::trunc(at - size / 2));
}

// The point that `centred` takes back to `left`, whichever way its cut of the fraction goes.
std::int32_t centreOf(std::int32_t left, double size) {
    // The cut goes up for negative edges, so the first guess can be one too high. For edge -7 and
    // size 25 the guess is 6, which centres to -6, so 5 is returned; for edge 87 the guess 100
    // already fits.
    const auto at = static_cast<std::int32_t>(std::ceil(left + size / 2));
    return centred(at, size) == left ? at : at - 1;
}

// Without an inventory no perk counts as active.
bool hasPerk(const std::string& perk) {
    return Main::inventory != nullptr && Main::inventory->activeShipPerk() == perk;
}

void playGroup(const std::string& group) {
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(group);
    }
}

void hint(const std::string& step) {
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(step);
    }
}

// Shared by all loot items and raised before use, so the first name made in a run ends in 1.
std::int64_t runningNumber = 0;
} // namespace

// The given x and y are the centre of the picture, and its scaled size shifts them to the top left
// corner. A null picture counts as size 0 and leaves the point where it is. The base class is
// initialised before the members, so the bitmap is still there to be measured before it is moved
// into its field.
FloatingLoot::FloatingLoot(std::int32_t x, std::int32_t y, double rotation,
                           std::optional<std::string> name, std::int32_t toughness,
                           std::shared_ptr<platform::BitmapData> objectBMD, TileNode* originTile,
                           std::optional<std::string> typeId, std::int32_t coinValue,
                           std::shared_ptr<ActorDef> actorDef)
    : Actor(centred(x, objectBMD ? objectBMD->width() * Main::mcScaler : 0),
            centred(y, objectBMD ? objectBMD->height() * Main::mcScaler : 0), rotation, false,
            false, 0, std::move(name), toughness, scaledPicture(objectBMD), originTile,
            std::move(actorDef)),
      typeId(std::move(typeId)), coinValue(coinValue), initTime(platform::clock().millis()),
      picture(std::move(objectBMD)) {
    // The parameter of the same name has already been moved from, so the field must be read
    // through this.
    if (this->actorDef) {
        tableName = tableNameOf(this->actorDef->defName);
    }
}

// Art that is not a Bitmap yields a null picture, and the item is then built without a render
// object.
std::shared_ptr<Actor> FloatingLoot::make(const ActorParts& parts) {
    auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(parts.art);
    const ActorDef& def = *parts.def;
    return std::make_shared<FloatingLoot>(def.x, def.y, def.rotation, def.instanceName,
                                          def.toughness, bitmap ? bitmap->bitmapData() : nullptr,
                                          parts.originTile, parts.text("lootType"),
                                          parts.integer("coinValue"), parts.def);
}

std::string FloatingLoot::uniqueInstanceName(const std::string& tableName) {
    return tableName + INSTANCE_MARK + std::to_string(++runningNumber);
}

// Gets the loot table's name back from a definition name that may carry an instance suffix. An
// exact match is tried first because table names can hold underscores themselves: a listed
// Chest_Key stays whole, while an unlisted Chest_Key_7 is cut at its last underscore to Chest_Key.
// Without a loot manager the name is returned uncut.
std::string FloatingLoot::tableNameOf(const std::string& defName) {
    if (Game::lootMan == nullptr) {
        return defName;
    }
    for (const auto& entry : Game::lootMan->templates().entries()) {
        if (entry.def && entry.def->defName == defName) {
            return defName;
        }
    }
    const auto cut = defName.rfind('_');
    return cut == std::string::npos ? defName : defName.substr(0, cut);
}

// The constructor expects a centre, so the corner is converted back here; building an item again
// from this point puts it on the same corner instead of half a picture away.
platform::Point FloatingLoot::recordPoint() const {
    const double w = picture ? picture->width() * Main::mcScaler : 0;
    const double h = picture ? picture->height() * Main::mcScaler : 0;
    return {static_cast<double>(centreOf(worldX, w)), static_cast<double>(centreOf(worldY, h))};
}

// Replaces the current velocity instead of adding to it. Speeds are given for a bitmap scale of 3,
// so at scale 1.5 they are halved.
void FloatingLoot::impulse(double x, double y) {
    const double s = Main::bitmapScaler / 3.0;
    velX = x * s;
    velY = y * s;
}

void FloatingLoot::dispose() {
    // The picture is handed back once: the pointer is cleared afterwards, so a second call skips
    // this step.
    if (Game::bitmapDataMan != nullptr && picture) {
        Game::bitmapDataMan->freeBMD(picture);
    }
    picture.reset();
}

// Takes the item out of the world data as soon as it appears, so the tiles do not offer it a
// second time.
void FloatingLoot::spawned() {
    if (Game::actorMan != nullptr) {
        Game::actorMan->deleteFromWorldData(*this);
    }
}

void FloatingLoot::viewed() {
    if (typeId == std::optional<std::string>(LootManager::LOOT_MESSAGE_BOTTLE)) {
        hint(TutorialManager::MESSAGEBOTTLE);
    }
}

void FloatingLoot::update() {
    // A sleeping item reports completion and skips all movement for this update.
    if (Game::actorMan != nullptr && Game::actorMan->isSleep(*this)) {
        dispatchEvent(COMPLETE);
        return;
    }
    const double width = renderObject ? renderObject->width() : 0;
    const double height = renderObject ? renderObject->height() : 0;
    if (isMagnetised) {
        const double midX = Main::gameModule ? Main::gameModule->playerMidX() : 0;
        const double midY = Main::gameModule ? Main::gameModule->playerMidY() : 0;
        // The pull runs from the item's middle to the player's middle and covers a fixed share of
        // the remaining gap, so the steps shrink as the item closes in. This branch returns before
        // the collision move, so tiles do not stop a magnetised item.
        const double dx = std::trunc(midX - (worldX + width / 2));
        const double dy = std::trunc(midY - (worldY + height / 2));
        worldX = static_cast<std::int32_t>(std::trunc(worldX + dx * MAGNET_MOVE_FACTOR));
        worldY = static_cast<std::int32_t>(std::trunc(worldY + dy * MAGNET_MOVE_FACTOR));
        return;
    }
    // The magnet waits until the item has stopped rising, which lets loot thrown upwards finish
    // its arc. The flag takes effect from the next update; this one still moves normally.
    if (velY >= 0 && hasPerk(PERK_LOOT_MAGNET)) {
        isMagnetised = true;
    }
    const double s = Main::bitmapScaler / 3.0;
    // Sideways movement rounds to the nearest pixel, but vertical movement drops the fraction.
    // From a positive position, a fall of 0.9 therefore stays put, while a rise of 0.9 from 100
    // gives 99.
    const auto tx = static_cast<std::int32_t>(std::floor(worldX + velX + 0.5));
    const auto ty = static_cast<std::int32_t>(std::trunc(worldY + velY));
    // A hit clears both speeds, so the item neither bounces nor slides on, and gravity is not
    // added in this update.
    if (moveWithCollisions(tx, ty)) {
        velX = 0;
        velY = 0;
        return;
    }
    velX *= DRAG;
    // Drag alone would only bring the speed ever closer to zero, so a small remainder is cut off.
    if (std::abs(velX) < STOP_SPEED) {
        velX = 0;
    }
    velY += GRAVITY * s;
    // Caps only the fall; an upward speed is negative and passes unchanged.
    if (velY > MAX_VELOCITY * s) {
        velY = MAX_VELOCITY * s;
    }
}

// Matches the crate by its loot table name, adds the item to the inventory, then refreshes the HUD
// counter where there is one and shows the hint. A name matching no branch gives nothing.
void FloatingLoot::supply(const std::string& crate) {
    utils::InventoryManager* inventory = Main::inventory;
    HUDManager* hud = Main::hudMan;
    if (inventory == nullptr) {
        return;
    }
    if (crate == "Chest_Key") {
        inventory->addKey();
        if (hud != nullptr) {
            hud->refreshKey();
        }
        hint(TutorialManager::FOUND_KEY);
    } else if (crate == "Air_Crate") {
        inventory->addAirBoost();
        if (hud != nullptr) {
            hud->refreshAir();
        }
        hint(TutorialManager::FOUND_CRATE_AIR);
    } else if (crate == "Attack_Crate") {
        inventory->addAttackBuff();
        if (hud != nullptr) {
            hud->refreshAtt();
        }
        hint(TutorialManager::FOUND_CRATE_ATT);
    } else if (crate == "Defence_Crate") {
        inventory->addDefenceBuff();
        if (hud != nullptr) {
            hud->refreshDef();
        }
        hint(TutorialManager::FOUND_CRATE_DEF);
    } else if (crate == "SuperBoost_Crate") {
        inventory->addSuperBoost();
        hint(TutorialManager::FOUND_CRATE_SUPER_BOOST);
    } else if (crate == "TurboBoost_Crate") {
        inventory->addTurboBoost();
        hint(TutorialManager::FOUND_CRATE_TURBO_BOOST);
    }
}

void FloatingLoot::storeLoot(bool isTapped) {
    // The removal flag doubles as the paid mark, so a second touch or tap on the same item gives
    // nothing.
    if (isRemove) {
        return;
    }
    // Contact collects nothing until the grace time in milliseconds since construction has passed,
    // so fresh loot is seen before it is taken. A tap skips the wait.
    if (!isTapped && platform::clock().millis() - initTime < GRACE_TIME) {
        return;
    }
    const std::string type = typeId.value_or("");
    std::optional<std::string> displayName;
    const bool bottle = type == LootManager::LOOT_MESSAGE_BOTTLE;
    const bool vinyl = type == LootManager::LOOT_VINYL;
    if (type == LootManager::LOOT_PEARL) {
        playGroup("collect pearl");
        if (Main::playerStats != nullptr) {
            Main::playerStats->reportPearlCollected(tableName == "GoldPearlLoot");
        }
    } else if (type == LootManager::LOOT_NUGGETS) {
        playGroup("collect nugget");
        if (Main::playerStats != nullptr) {
            Main::playerStats->reportOreCollected();
        }
    } else if (bottle || vinyl || type == LootManager::LOOT_COLLECTION_SMALL ||
               type == LootManager::LOOT_BURIED || type == LootManager::LOOT_SKELETON) {
        if (bottle) {
            if (Main::gameModule != nullptr) {
                Main::gameModule->pause();
            }
            if (Main::hudMan != nullptr) {
                Main::hudMan->showMessageBottlePopUp(tableName);
            }
        }
        // This test must come before the item is added to the collection below; afterwards every
        // record would look owned and its pop-up would not open. A message bottle has no such test
        // and opens its pop-up each time.
        if (vinyl && Main::inventory != nullptr &&
            !Main::inventory->isItemInCollection(tableName)) {
            if (Main::gameModule != nullptr) {
                Main::gameModule->pause();
            }
            if (Main::hudMan != nullptr) {
                Main::hudMan->showVinylPopUp(tableName);
            }
        }
        playGroup("collect coin");
        if (Main::inventory != nullptr) {
            Main::inventory->addItemToCollection(tableName);
        }
        if (Main::collections != nullptr) {
            // If no display name is found, the name stays empty and the pickup is finished without
            // one.
            if (const std::string* shown = Main::collections->getItemNameByIconName(tableName)) {
                displayName = *shown;
            }
        }
        if (Main::playerStats != nullptr) {
            Main::playerStats->reportCollectableFound(tableName);
        }
    } else if (type == LootManager::LOOT_CONSUMABLE) {
        supply(tableName);
    } else if (type == LootManager::LOOT_STANDARD) {
        playGroup("collect coin");
    }
    // Coins are credited outside the type branches, so an item of unknown type still pays its coin
    // value.
    if (Main::playerStats != nullptr) {
        Main::playerStats->collectLoot(coinValue);
    }
    // Set before the pickup is finished, so any call that comes back here meanwhile stops at the
    // first check.
    isRemove = true;
    LootPickup::finish(*this, StarEffect::TYPE_SMALL, coinValue, displayName);
}

} // namespace game
