// The dive's actors: spawning, lists, the frame update, the tiles' records and the queries.
#include "game/actors/ActorManager.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/trace/Trace.h"
#include "utils/BitmapDataManager.h"
#include "utils/InventoryManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace game {

namespace {
// Turns records into live actors and back again. A spawn looks up the behaviour, fetches the art,
// calls the registered maker, places the art on its layer, enters the actor in the lists its type
// asks for and then calls spawned(). activeList owns the actors while the other lists hold plain
// pointers, so takeOff() must clear every one of them before the actor goes. Each frame update()
// follows the camera, updates, tests collisions and then removes what is marked. The queries share
// castRay(), whose result lies partly in blockingTile and rayLeftGrid and is overwritten by the
// next ray.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// What createActor() must fetch before it calls the maker, and whether the record is forced onto
// the midground.
struct Behaviour {
    ActorManager::ArtKind art;
    bool creature;
};

// Serves both as the list of known behaviour words and as the choice of art. A new behaviour needs
// a row here before setMaker() accepts a maker for it.
const std::map<std::string, Behaviour>& behaviours() {
    using K = ActorManager::ArtKind;
    static const std::map<std::string, Behaviour> table = {
        {ActorDef::BEHAVIOUR_CHEST, {K::NewClip, false}},
        {ActorDef::BEHAVIOUR_STATICBITMAP, {K::NewPicture, false}},
        {ActorDef::BEHAVIOUR_ANIMATEDSCENERY, {K::NewClip, false}},
        {ActorDef::BEHAVIOUR_CREATURECRAB, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATURETANG, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATURESMALLJELLYFISH, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATURETALLJELLYFISH, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATUREPUFFERFISH, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATURELONGFISH, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATURESHARK, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATUREMUTOID, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATUREATLANTISDROID, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_CREATUREPROBE, {K::SharedSheet, true}},
        {ActorDef::BEHAVIOUR_MINE, {K::SharedSheet, false}},
        {ActorDef::BEHAVIOUR_REFINERYCORE, {K::SharedSheet, false}},
        {ActorDef::BEHAVIOUR_LANTERN, {K::SharedSheet, false}},
        {ActorDef::BEHAVIOUR_STATICLOOT, {K::SharedPicture, false}},
        {ActorDef::BEHAVIOUR_FLOATINGLOOT, {K::SharedPicture, false}},
        {ActorDef::BEHAVIOUR_BUBBLESPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_CREATURESMALLFISHSPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_CREATURELONGFISHSPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_CREATURETALLJELLYSPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_MESSAGEBOTTLESPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_CREATUREPROBESPAWNER, {K::None, false}},
        {ActorDef::BEHAVIOUR_CREATURECRABSPAWNER, {K::None, false}},
    };
    return table;
}

std::map<std::string, ActorManager::Maker>& makers() {
    // Lives inside the function so that it exists whenever a maker is registered, even during
    // program start.
    static std::map<std::string, ActorManager::Maker> slots;
    return slots;
}

// The edge of the grid counts as rock, so a ray cannot slip through a corner beside a missing
// tile.
bool blocks(const TileNode* tile) {
    return tile == nullptr || tile->isSolid;
}

// Keeps the order of the rest; an item that is not in the list changes nothing.
template <class T> void spliceOut(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        list.erase(it);
    }
}

// The last entry fills the gap, which saves shifting but changes the order: a, b, c, d without b
// becomes a, d, c.
template <class T> void swapOut(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

// Each actor of the list not marked for removal, from the last: what `visit` does may take
// actors off the list.
template <class Visit> void eachLive(const std::vector<Actor*>& list, Visit visit) {
    for (size_t i = list.size(); i-- > 0;) {
        // A visit can shorten the list below the current index. If five entries drop to two during
        // the visit of index 4, indexes 3 and 2 are passed over and the walk goes on at 1.
        if (i >= list.size()) {
            continue;
        }
        Actor* actor = list[i];
        if (!actor->isRemove) {
            visit(*actor);
        }
    }
}

double cameraX() {
    return Game::viewPort ? Game::viewPort->x : 0;
}

double cameraY() {
    return Game::viewPort ? Game::viewPort->y : 0;
}

// The art on the screen where the actor stands, under a camera at (camX, camY).
void followCamera(Actor& actor, double camX, double camY) {
    // Goes through the setters, which add the animation offset and may trigger the first sight.
    // The fraction is dropped: world 100 under a camera at 20.5 gives 79.
    actor.setScreenX(static_cast<std::int32_t>(actor.worldX - camX));
    actor.setScreenY(static_cast<std::int32_t>(actor.worldY - camY));
}

platform::Point tileCentre(const TileNode& t) {
    return platform::Point(t.pos.x + Main::tileWidth / 2.0, t.pos.y + Main::tileHeight / 2.0);
}

platform::Rectangle boundsInLayer(const platform::DisplayObject& art) {
    const platform::DisplayObject* space = art.parent();
    return art.getBounds(space ? space : &art);
}

// An instance name that is present but empty still wins over the template's name.
std::string recordName(const ActorDef& def) {
    return def.instanceName.value_or(def.defName);
}

// A ray's walk over the grid, tile by tile: its run and rise, the point where it entered the tile
// it is in, and how many of the columns and rows between its ends it has crossed.
struct RayWalk {
    double tw;
    double th;
    double dx;
    double dy;
    double px;
    double py;
    TileNode* tile;
    std::int32_t nx;
    std::int32_t ny;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
};

// The counts of columns and rows come from the two tiles, not from the pixels: from a tile at 64
// to one at 256, with a width of 64, the ray has three columns to cross.
RayWalk startWalk(TileNode& from, const TileNode& to, std::int32_t startX, std::int32_t startY,
                  std::int32_t endX, std::int32_t endY) {
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    return RayWalk{tw,
                   th,
                   static_cast<double>(endX - startX),
                   static_cast<double>(endY - startY),
                   static_cast<double>(startX),
                   static_cast<double>(startY),
                   &from,
                   static_cast<std::int32_t>(std::abs(to.pos.x - from.pos.x) / tw),
                   static_cast<std::int32_t>(std::abs(to.pos.y - from.pos.y) / th)};
}

// Where the ray leaves its tile through the left or right side (v) and through the top or
// bottom (h), and how far off each is; a pixel apart, the two count as the corner.
struct TileExits {
    double vx;
    double vy;
    double hx;
    double hy;
    std::int64_t dV;
    std::int64_t dH;
};

// Follows the slope from the entry point to both possible exits. In a 64-pixel tile at (0, 0), a
// ray from (32, 32) with run 64 and rise 32 meets the right side at (63, 47), 34 pixels off, and
// the bottom line at (94, 63), 69 off, so it leaves on the right.
TileExits exitsOf(const RayWalk& r) {
    const TileNode& c = *r.tile;
    TileExits x{};
    if (r.dx != 0) {
        x.vx = r.dx > 0 ? c.pos.x + r.tw - 1 : c.pos.x;
        x.vy = std::trunc(r.py + (r.dy / r.dx) * (x.vx - r.px));
    } else {
        // For an upright ray both exits become the same point, as they do for a level one below.
        // The distances are then equal and crossTile() takes its last branch, which moves along
        // the one axis the ray has.
        x.vx = r.px;
        x.vy = r.dy > 0 ? c.pos.y + r.th - 1 : c.pos.y;
    }
    if (r.dy != 0) {
        x.hy = r.dy > 0 ? c.pos.y + r.th - 1 : c.pos.y;
        x.hx = std::trunc(r.px + (r.dx / r.dy) * (x.hy - r.py));
    } else {
        x.hy = r.py;
        x.hx = r.dx > 0 ? c.pos.x + r.tw - 1 : c.pos.x;
    }
    x.dV = static_cast<std::int64_t>(std::hypot(x.vx - r.px, x.vy - r.py));
    x.dH = static_cast<std::int64_t>(std::hypot(x.hx - r.px, x.hy - r.py));
    // Whole-pixel rounding can set the two exits of a true corner one pixel apart, so 44 and 45
    // count as equal.
    if (std::llabs(x.dV - x.dH) == 1) {
        x.dH = x.dV;
    }
    return x;
}

// The tile the ray goes into (null off the grid), and the tile whose corner it went through
// when it crossed a column and a row at once.
struct Crossing {
    TileNode* next;
    const TileNode* corner;
};

// Over the nearer side into the next row or column, or through the corner when both are as
// near; the walk moves on to the exit point.
Crossing crossTile(RayWalk& r, const TileExits& x) {
    TileNode* c = r.tile;
    // The smaller distance is the side reached first; here that is the top or bottom.
    if (x.dV > x.dH) {
        TileNode* next = x.hy > r.py ? c->leaves[S] : c->leaves[N];
        // The exit point is still a pixel of the tile being left, so a ray stopped by the next
        // tile ends just in front of it.
        r.px = x.hx;
        r.py = x.hy;
        ++r.cy;
        return {next, nullptr};
    }
    if (x.dH > x.dV) {
        TileNode* next = r.dx > 0 ? c->leaves[E] : c->leaves[W];
        r.px = x.vx;
        r.py = x.vy;
        ++r.cx;
        return {next, nullptr};
    }
    // Steps the column first, then the row from there. If the first step finds no tile the second
    // is left out and null goes back, which castRay() treats as leaving the grid.
    TileNode* next = c;
    bool movedX = false;
    bool movedY = false;
    if (r.dx != 0 && next) {
        next = r.dx > 0 ? next->leaves[E] : next->leaves[W];
        ++r.cx;
        movedX = true;
    }
    if (r.dy != 0 && next) {
        next = r.dy > 0 ? next->leaves[S] : next->leaves[N];
        ++r.cy;
        movedY = true;
    }
    r.px = x.hx;
    r.py = x.hy;
    // A level or upright ray passes here too, but it crosses one axis only and so reports no
    // corner.
    return {next, movedX && movedY ? c : nullptr};
}

// The two tiles beside the corner of `k` that a ray of that run and rise goes through.
std::pair<TileNode*, TileNode*> besideCorner(const TileNode& k, double dx, double dy) {
    if (dx > 0 && dy > 0) {
        return {k.leaves[E], k.leaves[S]};
    }
    if (dx > 0) {
        return {k.leaves[E], k.leaves[N]};
    }
    if (dy > 0) {
        return {k.leaves[S], k.leaves[W]};
    }
    return {k.leaves[W], k.leaves[N]};
}
} // namespace

// Exact match: a missing key or another spelling such as "True" gives false.
bool ActorParts::flagTrue(const std::string& key) const {
    const auto t = text(key);
    return t && *t == "true";
}

// The same test for properties written with "Yes"; "true" does not pass here.
bool ActorParts::flagYes(const std::string& key) const {
    const auto t = text(key);
    return t && *t == "Yes";
}

// Reads a number at the start of the text and ignores what follows, so "12px" gives 12. A missing
// key, text without a number and an infinite value all give 0.
std::int32_t ActorParts::integer(const std::string& key) const {
    const auto t = text(key);
    if (!t) {
        return 0;
    }
    char* end = nullptr;
    const double value = std::strtod(t->c_str(), &end);
    if (end == t->c_str() || !std::isfinite(value)) {
        return 0;
    }
    // Cut to a signed 32-bit integer, the fraction dropped.
    const double cut = std::trunc(value);
    // Wraps instead of overflowing: 4294967301 becomes 5 and -1 stays -1. The remainder is taken
    // first because converting a double too large for 64 bits is undefined.
    const auto wrapped = static_cast<std::uint32_t>(
        static_cast<std::int64_t>(std::fmod(cut, 4294967296.0)) & 0xFFFFFFFFu);
    return static_cast<std::int32_t>(wrapped);
}

// No record, no property map and no such key all answer with no value, which callers can tell
// apart from an empty text.
std::optional<std::string> ActorParts::text(const std::string& key) const {
    if (!def || !def->properties) {
        return std::nullopt;
    }
    auto it = def->properties->find(key);
    if (it == def->properties->end()) {
        return std::nullopt;
    }
    return it->second;
}

bool ActorManager::isBehaviour(const std::string& word) {
    return behaviours().count(word) != 0;
}

// A later maker replaces an earlier one. A word outside the table is ignored, since createActor()
// would refuse it anyway.
void ActorManager::setMaker(const std::string& behaviour, Maker maker) {
    if (isBehaviour(behaviour)) {
        makers()[behaviour] = std::move(maker);
    }
}

void ActorManager::clearMaker(const std::string& behaviour) {
    makers().erase(behaviour);
}

// The limits derive from the tile width, which must therefore be set before the manager is made. A
// width of 64 gives a collision push of at most 16, a sleep distance of 128, least tap bounds of
// 64 and a tap square of 19.
ActorManager::ActorManager(Game* gameRef, Viewport* viewPort, Player* player)
    : gameRef(gameRef), viewPort(viewPort), player(player) {
    const std::int32_t tw = Main::tileWidth;
    // Stays at least 1, so that a very small tile still lets a blocked move be pushed back.
    // Actor::moveWithCollisions() reads this limit.
    maxCollisionResponse = std::max(1, tw / 4);
    sleepDistance = 2 * tw;
    minActorBounds = tw;
    const auto side = static_cast<std::int32_t>(tw * 0.3);
    tapHotArea = platform::Rectangle(0, 0, side, side);
}

ActorManager::~ActorManager() = default;

// Returns null when the record, its tile, its behaviour, its maker or its art is missing. The
// tests that need no art come first, so up to that point there is no shared picture to hand back.
std::shared_ptr<Actor> ActorManager::createActor(const std::shared_ptr<ActorDef>& def) {
    if (!def) {
        return nullptr;
    }
    TileNode* tile = Game::getTileAt(def->x, def->y);
    if (tile == nullptr) {
        return nullptr;
    }
    auto found = behaviours().find(def->behaviour);
    if (found == behaviours().end()) {
        return nullptr;
    }
    if (found->second.creature) {
        // Written into the record itself, so the layer also holds for the placement that follows
        // and for later copies.
        def->layer = ActorDef::LAYER_MIDGROUND;
    }
    auto slot = makers().find(def->behaviour);
    if (slot == makers().end() || !slot->second) {
        // Its class has not landed.
        return nullptr;
    }
    ActorParts parts{def, tile, nullptr};
    // A copy, so that the swap of the picture below leaves the record's own art class as it was.
    std::string artClass = def->assetClass;
    switch (found->second.art) {
    case ArtKind::NewClip:
    case ArtKind::NewPicture:
        // This art belongs to the one actor; the shared kinds below come from the bitmap manager,
        // which expects an unused sheet to be handed back.
        parts.art = platform::assets().create(artClass);
        break;
    case ArtKind::SharedSheet:
    case ArtKind::SharedPicture: {
        // Applies to standard floating loot alone, and only while the active ship perk is
        // "Bananas".
        const bool bananas =
            def->behaviour == ActorDef::BEHAVIOUR_FLOATINGLOOT &&
            parts.text("lootType") == std::optional<std::string>("Standard") &&
            Main::inventory != nullptr &&
            Main::inventory->activeShipPerk() == std::optional<std::string>("Bananas");
        if (bananas) {
            artClass = "Loot_Banana";
        }
        // Without the bitmap manager there is no shared art, and the test after the switch ends
        // the build.
        if (Game::bitmapDataMan == nullptr) {
            break;
        }
        if (found->second.art == ArtKind::SharedSheet) {
            // Only the cells the actor shows are drawn at the art scale, as it shows them.
            parts.sheet =
                Game::bitmapDataMan->getBMD(artClass, Main::bitmapScaler, Main::bitmapScaler);
        } else if (auto sheet = Game::bitmapDataMan->getBMD(artClass)) {
            if (auto picture = sheet->picture()) {
                parts.art = platform::make<platform::Bitmap>(picture);
            } else {
                // A sheet without a picture gives the actor nothing to show, so its use is
                // returned here.
                Game::bitmapDataMan->freeBMD(sheet);
            }
        }
        break;
    }
    case ArtKind::None:
        break;
    }
    // Spawners ask for no art and pass; for the others an actor without a picture or sheet is not
    // built.
    if (found->second.art != ArtKind::None && !parts.art && !parts.sheet) {
        platform::trace("No art " + artClass + " for the actor " + recordName(*def));
        return nullptr;
    }
    auto actor = slot->second(parts);
    if (!actor && parts.sheet && Game::bitmapDataMan != nullptr) {
        // Nobody took the sheet: its use is handed back at once.
        Game::bitmapDataMan->freeBMD(parts.sheet);
    }
    return actor;
}

platform::Sprite* ActorManager::layerOf(const std::string& word) const {
    if (word == ActorDef::LAYER_BACKGROUND) {
        return Game::background;
    }
    if (word == ActorDef::LAYER_MIDGROUND) {
        return Game::midground;
    }
    // Unknown words land here as well, so a misspelt layer still draws. The result is null while
    // the game has no such layer.
    return Game::foreground;
}

void ActorManager::placeArt(Actor& actor, const std::string& layer) {
    platform::Sprite* target = layerOf(layer);
    if (target == nullptr || !actor.renderObject) {
        return;
    }
    if (layer == ActorDef::LAYER_MIDGROUND) {
        // Goes behind everything already on the midground, whatever its drawing order.
        target->addChildAt(actor.renderObject, 0);
        return;
    }
    // Finds the place just in front of the last actor whose order is not higher. With orders 1, 3
    // and 5 at indexes 0 to 2, a new 3 goes to index 2: in front of the old 3, behind the 5.
    int k = 0;
    for (const auto& other : activeList) {
        // The parent test has to come before the index is asked for, since an actor on another
        // layer has no index in this one.
        if (other.get() == &actor || !other->renderObject ||
            other->renderObject->parent() != target || other->zOrder > actor.zOrder) {
            continue;
        }
        k = std::max(k, target->getChildIndex(other->renderObject) + 1);
    }
    target->addChildAt(actor.renderObject, k);
}

// activeList keeps the actor alive; the other lists only point to it. A list added here must also
// be cleared in takeOff() and dispose().
void ActorManager::list(const std::shared_ptr<Actor>& actor) {
    activeList.push_back(actor);
    screenList.push_back(actor.get());
    // Relies on build(), which sees to it that the actor has a record.
    const ActorDef& def = *actor->actorDef;
    if (def.hasType(ActorDef::TYPE_NAME_TAPPABLE)) {
        tapList.push_back(actor.get());
    }
    if (def.hasType(ActorDef::TYPE_NAME_UPDATEABLE)) {
        updateList.push_back(actor.get());
    }
    if (def.hasType(ActorDef::TYPE_NAME_COLLECTABLE)) {
        collideList.push_back(actor.get());
    }
    if (def.hasType(ActorDef::TYPE_NAME_TURNBASED) && Game::turnMan != nullptr) {
        Game::turnMan->registerActor(actor.get());
    }
    if (def.hasType(ActorDef::TYPE_NAME_FIGHTABLE)) {
        fightList.push_back(actor.get());
    }
}

// Several tiles can hold the same record, and each one that offers it adds a use to the live
// actor. Null therefore means either that the actor is already live or that it could not be built.
Actor* ActorManager::spawnWorldActor(const std::shared_ptr<ActorDef>& def) {
    if (!def) {
        return nullptr;
    }
    for (const auto& live : activeList) {
        // A missing name matches nothing.
        if (def->instanceName && live->name == def->instanceName) {
            live->incUseCount();
            return nullptr;
        }
    }
    std::shared_ptr<Actor> actor = build(def);
    if (!actor) {
        return nullptr;
    }
    // A layer that is no layer word draws on the foreground.
    placeArt(*actor, def->layer);
    return bringIn(actor);
}

// Unlike a world spawn this looks for no live actor of the same name, so each call builds a new
// one.
Actor* ActorManager::spawnAutoActor(const std::shared_ptr<ActorDef>& record) {
    if (!record) {
        return nullptr;
    }
    std::shared_ptr<Actor> actor = build(record);
    if (!actor) {
        return nullptr;
    }
    if (record->layer != ActorDef::LAYER_BACKGROUND && record->layer != ActorDef::LAYER_MIDGROUND) {
        // The record is corrected as well as the drawing, so that a later copy carries a real
        // layer word.
        record->layer = ActorDef::LAYER_FOREGROUND;
    }
    placeArt(*actor, record->layer);
    // Sets the screen position before the actor is listed, so viewed() can run ahead of spawned().
    followCamera(*actor, cameraX(), cameraY());
    return bringIn(actor);
}

std::shared_ptr<Actor> ActorManager::build(const std::shared_ptr<ActorDef>& def) {
    std::shared_ptr<Actor> actor = createActor(def);
    if (actor && !actor->actorDef) {
        // A maker may give the actor a record of its own; otherwise it gets the one it was built
        // from, which list() and the write-back need.
        actor->actorDef = def;
    }
    return actor;
}

Actor* ActorManager::bringIn(const std::shared_ptr<Actor>& actor) {
    // Listed before spawned() runs, so that a placeholder can take itself off and bring in another
    // actor from there.
    list(actor);
    ++spawnDepth;
    actor->spawned();
    // Spawns can nest. Just the outermost one empties `leaving`, because an inner one returns into
    // a spawned() whose own actor may already be off the lists.
    if (--spawnDepth == 0) {
        leaving.clear();
    }
    return actor.get();
}

void ActorManager::takeOff(size_t index, bool keepOrder) {
    // This copy keeps the actor alive after its entry in activeList is gone, as the raw pointer is
    // still needed for the other lists and for dispose().
    std::shared_ptr<Actor> actor = activeList[index];
    Actor* raw = actor.get();
    if (actor->renderObject && actor->renderObject->parent() != nullptr) {
        actor->renderObject->parent()->removeChild(actor->renderObject.get());
    }
    if (keepOrder) {
        activeList.erase(activeList.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        activeList[index] = activeList.back();
        activeList.pop_back();
    }
    // Off the other lists the same way, their order kept or not.
    void (*const drop)(std::vector<Actor*>&, const Actor*) =
        keepOrder ? spliceOut<Actor> : swapOut<Actor>;
    drop(screenList, raw);
    drop(tapList, raw);
    drop(updateList, raw);
    drop(collideList, raw);
    if (Game::turnMan != nullptr) {
        Game::turnMan->unregisterActor(raw);
    }
    drop(fightList, raw);
    // Comes last, when neither the lists nor the turn manager point to the actor any more.
    actor->dispose();
    // An actor removed inside a spawn lives until the spawn returns.
    if (spawnDepth > 0) {
        leaving.push_back(actor);
    }
}

// Takes one use from the first live actor of that name, and takes the actor off when no use is
// left or when removal is forced. A record without a name removes nothing.
void ActorManager::removeActor(const ActorDef& def, bool forceImmediateRemoval) {
    if (!def.instanceName) {
        return;
    }
    for (size_t i = 0; i < activeList.size(); ++i) {
        Actor& live = *activeList[i];
        if (live.name != def.instanceName) {
            continue;
        }
        const bool left = live.decUseCount();
        if (!left || forceImmediateRemoval) {
            takeOff(i, true);
        }
        return;
    }
}

// A name that is not live has 0 uses.
int ActorManager::useCount(const std::string& instanceName) const {
    for (const auto& live : activeList) {
        if (live->name == instanceName) {
            return live->useCount();
        }
    }
    return 0;
}

void ActorManager::update() {
    // Read once, so that all actors of this frame are placed under the same camera even if the
    // viewport moves meanwhile.
    const double camX = cameraX();
    const double camY = cameraY();
    eachLive(screenList, [camX, camY](Actor& actor) { followCamera(actor, camX, camY); });
    // Runs after the camera step, which would otherwise place the art with the offsets of the
    // frame before, and ahead of the collision test, which measures the art.
    eachLive(updateList, [](Actor& actor) { actor.update(); });
    if (player != nullptr) {
        const platform::Rectangle diver = player->collisionBounds();
        eachLive(collideList, [&diver](Actor& actor) {
            if (diver.intersects(actor.collisionBounds())) {
                actor.collided();
            }
        });
    }
    // Walks from the end because takeOff() fills the gap with the last entry, which has then been
    // looked at already. The bound is tested again in case a dispose() took other actors off.
    for (size_t i = activeList.size(); i-- > 0;) {
        if (i < activeList.size() && activeList[i]->isRemove) {
            takeOff(i, false);
        }
    }
}

// More than a question: an actor far enough outside the view is written back into the tiles and
// marked, and leaves at the end of update(). With a distance of 128 and the view's right edge at
// 1000, it must stand beyond 1128.
bool ActorManager::isSleep(Actor& actor) {
    if (!actor.renderObject || Game::viewPort == nullptr) {
        return false;
    }
    const Viewport& cam = *Game::viewPort;
    const double x = actor.renderObject->x() + cam.x;
    const double y = actor.renderObject->y() + cam.y;
    const double w = actor.renderObject->width();
    const double h = actor.renderObject->height();
    if (x > cam.right() + sleepDistance || y > cam.bottom() + sleepDistance ||
        x + w < cam.x - sleepDistance || y + h < cam.y - sleepDistance) {
        insertActorIntoWorldData(actor);
        actor.isRemove = true;
        return true;
    }
    return false;
}

// Writes the actor back so that its tiles can spawn it again. It finds the block of tiles under
// the art, makes a new record at the actor's present place and enters that one record in all of
// them.
void ActorManager::insertActorIntoWorldData(Actor& actor) {
    if (!actor.actorDef || !actor.renderObject) {
        return;
    }
    const double camX = cameraX();
    const double camY = cameraY();
    const std::int32_t tw = std::max(1, Main::tileWidth);
    const std::int32_t th = std::max(1, Main::tileHeight);
    // The bounds are in the layer's screen pixels; adding the camera gives world pixels, which the
    // tiles use.
    platform::Rectangle b = boundsInLayer(*actor.renderObject);
    b.x += camX;
    b.y += camY;
    // Snaps to tile edges. With 64-pixel tiles, art at 100 and 50 wide gives left 64 and right
    // 128, and as the loops below include the right edge, the columns at 64 and 128 hold it.
    const std::int32_t left = static_cast<std::int32_t>(b.x / tw) * tw;
    const std::int32_t right = (static_cast<std::int32_t>((left + b.width) / tw) + 1) * tw;
    const std::int32_t top = static_cast<std::int32_t>(b.y / th) * th;
    const std::int32_t bottom = (static_cast<std::int32_t>((top + b.height) / th) + 1) * th;
    // Only art the actor mirrors itself keeps its registration point on the left; art the base
    // mirrored already stands with its point on the right edge.
    if (actor.flipHoriz && actor.renderObject->scaleX() > 0) {
        // Has to happen before recordPoint() is asked, because the base answer reads worldX. The
        // tiles were worked out from the bounds before the shift and are not affected.
        actor.worldX += static_cast<std::int32_t>(b.width);
        actor.renderObject->setX(actor.renderObject->x() + b.width);
    }
    // The tiles under the art, from the one under its top-left corner to one beyond its right
    // and bottom edges, as far as the grid goes.
    std::vector<TileNode*> holding;
    if (TileNode* tile = actor.originTile) {
        // Walks from the origin tile to the top-left one and stops early at the edge of the grid.
        // An actor without an origin tile is held by no tile.
        while (tile->leaves[W] && tile->pos.x > left) {
            tile = tile->leaves[W];
        }
        while (tile->leaves[N] && tile->pos.y > top) {
            tile = tile->leaves[N];
        }
        for (TileNode* row = tile; row && row->pos.y <= bottom; row = row->leaves[S]) {
            for (TileNode* t = row; t && t->pos.x <= right; t = t->leaves[E]) {
                holding.push_back(t);
            }
        }
    }
    // Where the actor stands, not where its art is drawn: the art stands on whole screen
    // pixels, so a camera on a half pixel cost a pixel each trip; a bob or a wobble moved the
    // record with it; and loot is built centred on its record's point.
    const platform::Point at = actor.recordPoint();
    auto x = static_cast<std::int32_t>(at.x);
    auto y = static_cast<std::int32_t>(at.y);
    // The factory builds only on a tile. A picture reaching past the grid's edge (a big creature
    // centred on the top row stands a pixel above it) is written from the nearest held tile, or
    // it would never come back; its class snaps it back onto its own tile when it is built.
    if (!holding.empty() && Game::getTileAt(x, y) == nullptr) {
        const TileNode* first = holding.front();
        const TileNode* last = holding.back();
        x = std::clamp(x, static_cast<std::int32_t>(first->pos.x),
                       static_cast<std::int32_t>(last->pos.x) + tw - 1);
        y = std::clamp(y, static_cast<std::int32_t>(first->pos.y),
                       static_cast<std::int32_t>(last->pos.y) + th - 1);
    }
    // A new record, so the earlier one, which others may still hold, keeps its position. The name
    // goes along, because spawnWorldActor() recognises a live actor by it.
    std::shared_ptr<ActorDef> copy =
        actor.actorDef->instantiateAt(x, y, actor.name.value_or(recordName(*actor.actorDef)));
    // The actor may have turned since it was built, so its own facing replaces the record's.
    copy->flipHoriz = actor.flipHoriz;
    // The actor must carry the very record the tiles now hold, as deleteFromWorldData() searches
    // the tiles for it.
    actor.actorDef = copy;
    for (TileNode* t : holding) {
        t->addActor(copy);
    }
}

// Undoes the write-back, starting at the origin tile. It relies on the record filling an unbroken
// rectangle of tiles that includes the origin.
void ActorManager::deleteFromWorldData(Actor& actor) {
    if (!actor.actorDef || actor.originTile == nullptr) {
        return;
    }
    const ActorDef* def = actor.actorDef.get();
    TileNode* tile = actor.originTile;
    // Climbs while the neighbour still holds the record, then does the same to the west, which
    // leads to the rectangle's top-left tile.
    while (tile->leaves[N] && tile->leaves[N]->isActorInTile(def)) {
        tile = tile->leaves[N];
    }
    while (tile->leaves[W] && tile->leaves[W]->isActorInTile(def)) {
        tile = tile->leaves[W];
    }
    for (TileNode* row = tile; row; row = row->leaves[S]) {
        // The removal is the loop's condition: a row ends at the first tile that did not hold the
        // record. Rows below the rectangle end at once.
        for (TileNode* t = row; t && t->removeActor(def); t = t->leaves[E]) {
        }
    }
}

// Tells the actors recorded in the tile above that their floor is gone; records whose actor is not
// live are passed over.
void ActorManager::tileDestroyed(TileNode* tile) {
    if (tile == nullptr || tile->leaves[N] == nullptr || !tile->leaves[N]->actorList) {
        return;
    }
    // Copied, because an actor's answer may change the records of that tile while they are being
    // walked.
    const auto records = *tile->leaves[N]->actorList;
    for (const auto& def : records) {
        if (!def->instanceName) {
            continue;
        }
        for (const auto& live : activeList) {
            if (live->name == def->instanceName) {
                live->floorDestroyed();
                // Leaves the loop straight after the call, so floorDestroyed() may change
                // activeList without harm to the walk.
                break;
            }
        }
    }
}

void ActorManager::pauseAll() {
    for (size_t i = 0; i < activeList.size(); ++i) {
        activeList[i]->pause();
    }
}

void ActorManager::resumeAll() {
    for (size_t i = 0; i < activeList.size(); ++i) {
        activeList[i]->resume();
    }
}

// The lists of plain pointers go first, so that none of them points to an actor destroyed below.
// Each actor leaves activeList before its dispose() runs.
void ActorManager::dispose() {
    screenList.clear();
    tapList.clear();
    updateList.clear();
    collideList.clear();
    fightList.clear();
    while (!activeList.empty()) {
        std::shared_ptr<Actor> actor = activeList.back();
        activeList.pop_back();
        actor->dispose();
    }
    leaving.clear();
}

// --- queries ---------------------------------------------------------------------------------

std::string ActorManager::tapAt(double x, double y) {
    // The tap counts as a small square around the point instead of a single pixel, 19 wide for a
    // tile width of 64.
    const double side = tapHotArea.width;
    const platform::Rectangle square(x - side / 2, y - side / 2, side, side);
    auto pick = [&](const std::vector<Actor*>& list, bool attack) -> Actor* {
        Actor* picked = nullptr;
        // The walk does not stop at a hit, so among overlapping actors the last one in the list is
        // picked.
        for (Actor* actor : list) {
            platform::Rectangle r = actor->tapBounds();
            if (r.width < minActorBounds) {
                // Small art is widened evenly around its middle: a width of 20 with a least width
                // of 64 moves the left edge 22 to the left.
                r.x -= std::trunc(minActorBounds - r.width) / 2;
                r.width = minActorBounds;
            }
            if (r.height < minActorBounds) {
                r.y -= std::trunc(minActorBounds - r.height) / 2;
                r.height = minActorBounds;
            }
            if (square.intersects(r) &&
                (attack ? actor->isAttackResponse() : actor->isTapResponse())) {
                picked = actor;
            }
        }
        return picked;
    };
    Actor* tappable = pick(tapList, false);
    Actor* fightable = pick(fightList, true);
    std::string result = TAP_RESPONSE_NONE;
    Actor* chosen = nullptr;
    if (tappable && fightable) {
        // With both kinds under the tap, a hostile creature comes before the tappable object, and
        // so does anything fightable in front of a chest. Otherwise the object is tapped.
        if (fightable->isAgro() || tappable->type() == std::optional<std::string>("Chest")) {
            chosen = fightable;
            result = TAP_RESPONSE_ATTACKED;
        } else {
            chosen = tappable;
            result = TAP_RESPONSE_TAPPED;
        }
    } else if (tappable) {
        chosen = tappable;
        result = TAP_RESPONSE_TAPPED;
    } else if (fightable) {
        chosen = fightable;
        result = TAP_RESPONSE_ATTACKED;
    }
    if (chosen != nullptr) {
        // The lists hold plain pointers, and the target needs the owning one from activeList so
        // that it can notice when the actor is gone.
        for (const auto& live : activeList) {
            if (live.get() == chosen) {
                targetActor = live;
            }
        }
    }
    // A tap that hits nothing keeps the earlier target and merely refreshes its tile;
    // clearTarget() is what lets it go.
    if (auto target = targetActor.lock()) {
        targetActorNode = target->originTile;
    }
    return result;
}

platform::Point ActorManager::castRay(std::int32_t startX, std::int32_t startY, std::int32_t endX,
                                      std::int32_t endY) {
    // Both fields belong to the answer: the point alone does not tell whether the ray was stopped.
    // They are cleared here because the early returns below leave without setting them all.
    blockingTile = nullptr;
    rayLeftGrid = false;
    const platform::Point end(endX, endY);
    // A ray without length is clear whatever its tile is made of. The start tile of a longer ray
    // is not tested for rock either.
    if (startX == endX && startY == endY) {
        return end;
    }
    TileNode* s = Game::getTileAt(startX, startY);
    TileNode* e = Game::getTileAt(endX, endY);
    if (s == nullptr || e == nullptr) {
        rayLeftGrid = true;
        return platform::Point(startX, startY);
    }
    RayWalk ray = startWalk(*s, *e, startX, startY, endX, endY);
    // Ends when all columns and rows between the two tiles are crossed, which means the ray has
    // reached the end tile.
    while (ray.cx < ray.nx || ray.cy < ray.ny) {
        const Crossing crossing = crossTile(ray, exitsOf(ray));
        if (crossing.corner != nullptr) {
            const auto [first, second] = besideCorner(*crossing.corner, ray.dx, ray.dy);
            if (blocks(first) && blocks(second)) {
                // Both sides shut: it stops in the corner, on the second side's account.
                blockingTile = second;
                rayLeftGrid = second == nullptr;
                return platform::Point(ray.px, ray.py);
            }
            // One open side: the corner passes.
        }
        if (crossing.next == nullptr) {
            // A ray that meets no tile cannot be called clear.
            rayLeftGrid = true;
            return platform::Point(ray.px, ray.py);
        }
        ray.tile = crossing.next;
        // Tested on entry, so a solid end tile blocks the ray as well.
        if (ray.tile->isSolid) {
            blockingTile = ray.tile;
            return platform::Point(ray.px, ray.py);
        }
    }
    return end;
}

// Runs from centre to centre and overwrites the fields of any earlier castRay().
bool ActorManager::isLineOfSight(TileNode* tileA, TileNode* tileB) {
    if (tileA == nullptr || tileB == nullptr) {
        return false;
    }
    if (tileA == tileB) {
        // The ray would have no length and count as clear even inside rock, so this case is
        // answered here.
        return !tileA->isSolid;
    }
    const std::int32_t hw = Main::tileWidth / 2;
    const std::int32_t hh = Main::tileHeight / 2;
    castRay(
        static_cast<std::int32_t>(tileA->pos.x) + hw, static_cast<std::int32_t>(tileA->pos.y) + hh,
        static_cast<std::int32_t>(tileB->pos.x) + hw, static_cast<std::int32_t>(tileB->pos.y) + hh);
    return blockingTile == nullptr && !rayLeftGrid;
}

// Tests distance, then angle, then the ray, so the costly walk over the tiles is made only for a
// diver within range and cone. The target is the centre of the diver's tile, not the diver's exact
// position.
bool ActorManager::actorCanSeePlayer(const Actor& actor, std::int32_t viewAngle,
                                     std::int32_t viewCone, std::int32_t viewRange) {
    TileNode* diverTile = getPlayerTile();
    if (diverTile == nullptr) {
        return false;
    }
    const std::string facing = actor.direction();
    // Angles here run 90 to the right, 180 up, 270 to the left and 360 down. A view angle of 30
    // gives 60 facing right and 300 facing left, so a positive angle tilts the view downwards on
    // both sides.
    std::int32_t axis = viewAngle;
    if (facing == Actor::DIR_RIGHT) {
        axis = 90 - viewAngle;
    } else if (facing == Actor::DIR_LEFT) {
        axis = 270 + viewAngle;
    }
    const double artW = actor.renderObject ? actor.renderObject->width() : 0;
    const double artH = actor.renderObject ? actor.renderObject->height() : 0;
    // Takes the actor's world position as the top-left corner of its art.
    const std::int32_t cx = actor.worldX + static_cast<std::int32_t>(artW / 2);
    const std::int32_t cy = actor.worldY + static_cast<std::int32_t>(artH / 2);
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    const auto ox = static_cast<std::int32_t>(diverTile->pos.x + tw / 2 - cx);
    const auto oy = static_cast<std::int32_t>(diverTile->pos.y + th / 2 - cy);
    const auto d = static_cast<std::int64_t>(std::sqrt(double(ox) * ox + double(oy) * oy));
    // The range is given in tiles: 5 with a tile width of 64 reaches 320 pixels, the limit
    // included.
    if (d > static_cast<std::int64_t>(viewRange) * Main::tileWidth) {
        return false;
    }
    if (viewCone < 360) {
        // Turns the direction to the diver into the same scale as the axis, in whole degrees from
        // 1 to 360. Straight right is atan2 0 and gives 450, then 90; straight up is -90 and gives
        // 540, then 180.
        auto b = static_cast<std::int32_t>(450 - std::atan2(oy, ox) * 180 / M_PI);
        if (b > 360) {
            b -= 360;
        }
        // A cone of 90 around an axis of 90 accepts 45 to 135, both ends included.
        const std::int32_t h = viewCone / 2;
        if (b < axis - h || b > axis + h) {
            return false;
        }
    }
    castRay(cx, cy, static_cast<std::int32_t>(diverTile->pos.x) + Main::tileWidth / 2,
            static_cast<std::int32_t>(diverTile->pos.y) + Main::tileHeight / 2);
    return blockingTile == nullptr && !rayLeftGrid;
}

TileNode* ActorManager::getPlayerTile() const {
    return player != nullptr ? player->mapNode() : nullptr;
}

bool ActorManager::isPlayerInTile(const TileNode* tile) const {
    // The null test matters: without it a missing tile would equal the missing tile of an absent
    // diver.
    return tile != nullptr && getPlayerTile() == tile;
}

bool ActorManager::isPlayerInArea(const std::vector<TileNode*>& tiles) const {
    TileNode* diver = getPlayerTile();
    return diver != nullptr && std::find(tiles.begin(), tiles.end(), diver) != tiles.end();
}

// True for the eight tiles around, not for the tile itself. The diagonals are reached through the
// north and south neighbours, so a missing one takes its two corners with it.
bool ActorManager::isPlayerNeighbour(const TileNode* tile) const {
    if (tile == nullptr) {
        return false;
    }
    std::vector<TileNode*> around;
    const auto& l = tile->leaves;
    if (l[N]) {
        around.push_back(l[N]);
        around.push_back(l[N]->leaves[E]);
        around.push_back(l[N]->leaves[W]);
    }
    around.push_back(l[E]);
    if (l[S]) {
        around.push_back(l[S]);
        around.push_back(l[S]->leaves[E]);
        around.push_back(l[S]->leaves[W]);
    }
    around.push_back(l[W]);
    around.erase(std::remove(around.begin(), around.end(), nullptr), around.end());
    return isPlayerInArea(around);
}

// Says where the diver is as seen from the point, with at most one bit for each axis and none
// where they are level. A diver at (100, 50) and a point at (80, 90) give right and above, as y
// grows downwards.
unsigned ActorManager::getPlayerRelativePos(const platform::Point& point) const {
    unsigned bits = 0;
    if (player == nullptr) {
        return bits;
    }
    if (player->worldX() > point.x) {
        bits |= PLAYER_POS_RIGHT;
    } else if (player->worldX() < point.x) {
        bits |= PLAYER_POS_LEFT;
    }
    if (player->worldY() > point.y) {
        bits |= PLAYER_POS_BELOW;
    } else if (player->worldY() < point.y) {
        bits |= PLAYER_POS_ABOVE;
    }
    return bits;
}

// The diver must have a tile; distanceToPlayer() makes sure of that before it asks.
platform::Point ActorManager::playerTileCentre() const {
    return tileCentre(*getPlayerTile());
}

std::int32_t ActorManager::distanceToPlayer(const platform::Point& point) const {
    if (getPlayerTile() == nullptr) {
        // Without a diver's tile all distances are 0, so pickTile() then returns the first usable
        // tile as nearest and none as furthest.
        return 0;
    }
    const platform::Point c = playerTileCentre();
    return static_cast<std::int32_t>(std::hypot(c.x - point.x, c.y - point.y));
}

TileNode* ActorManager::pickTile(const std::vector<TileNode*>& tiles, bool ignoreSolid,
                                 bool nearest) const {
    TileNode* best = nullptr;
    std::int32_t bestDistance = 0;
    for (TileNode* t : tiles) {
        // Here `ignoreSolid` means that solid tiles are left out of the choice.
        if (t == nullptr || (ignoreSolid && t->isSolid)) {
            continue;
        }
        const std::int32_t d = distanceToPlayer(tileCentre(*t));
        // The nearest takes the first tile it meets; the furthest only a tile some way off.
        const bool better = nearest ? (best == nullptr || d < bestDistance) : d > bestDistance;
        if (better) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

TileNode* ActorManager::nearestTileToPlayer(const std::vector<TileNode*>& tiles, bool ignoreSolid) {
    return pickTile(tiles, ignoreSolid, true);
}

TileNode* ActorManager::furthestTileFromPlayer(const std::vector<TileNode*>& tiles,
                                               bool ignoreSolid) {
    return pickTile(tiles, ignoreSolid, false);
}

// Starts from all active actors and drops those that cover none of the tiles. The pointers are not
// owning, so they hold only until the actors are taken off.
std::vector<Actor*> ActorManager::getActorsInTiles(const std::vector<TileNode*>& tiles) {
    std::vector<Actor*> result;
    result.reserve(activeList.size());
    for (const auto& a : activeList) {
        result.push_back(a.get());
    }
    // Walking from the end lets the last entry fill a gap safely, since it has been tested
    // already; the result is not in the order of activeList.
    for (size_t i = result.size(); i-- > 0;) {
        bool covers = false;
        for (TileNode* t : result[i]->getAreaOccupied()) {
            if (std::find(tiles.begin(), tiles.end(), t) != tiles.end()) {
                covers = true;
                break;
            }
        }
        if (!covers) {
            result[i] = result.back();
            result.pop_back();
        }
    }
    return result;
}

// Sends the event to the lists chosen by the bits. An actor in two chosen lists gets it twice but
// appears once in affectedActors, which holds the recipients of the latest broadcast.
void ActorManager::broadcastEvent(Actor* sourceActor, int recipientType,
                                  const std::string& eventType,
                                  const std::optional<std::string>& param) {
    affectedActors.clear();
    auto deliver = [&](Actor* actor) {
        actor->worldEvent(sourceActor, eventType, param);
        if (std::find(affectedActors.begin(), affectedActors.end(), actor) ==
            affectedActors.end()) {
            affectedActors.push_back(actor);
        }
    };
    if (recipientType & BROADCAST_FLAG_ACTIVE) {
        // The size is read again on each pass, as an actor's answer may add to the list or take
        // from it.
        for (size_t i = 0; i < activeList.size(); ++i) {
            deliver(activeList[i].get());
        }
    }
    std::vector<Actor*>* lists[] = {&screenList, &tapList, &updateList, &collideList, &fightList};
    // Bits 1 to 5 stand for the lists in the order of the array above, so the two have to be
    // changed together.
    for (int bit = 1; bit < 6; ++bit) {
        if (recipientType & (1 << bit)) {
            std::vector<Actor*>& list = *lists[bit - 1];
            for (size_t i = 0; i < list.size(); ++i) {
                deliver(list[i]);
            }
        }
    }
}

void ActorManager::clearTarget() {
    targetActor.reset();
    targetActorNode = nullptr;
}

} // namespace game
