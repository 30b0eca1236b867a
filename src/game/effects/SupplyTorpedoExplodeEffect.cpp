// The torpedo's art is drawn at the tile-art scale (four times the clip scale); the pieces'
// offsets are in clip units, so a 16-pixel-wide piece is centred by -32.
#include "game/effects/SupplyTorpedoExplodeEffect.h"

#include "Main.h"
#include "game/effects/EffectCamera.h"
#include "platform/trace/Trace.h"

namespace game {

using vorn::bitmapparticle::ParticleValues;

// Loads four pictures for one supply type, turns them into drifting, turning particles in
// trigger(), and unloads them in dispose(). `loaded` records the slots and doubles as the sign
// that there is something to show: an unknown type leaves it empty and trigger() then adds no
// pieces.
SupplyTorpedoExplodeEffect::SupplyTorpedoExplodeEffect(platform::DisplayObjectContainer* target,
                                                       std::int32_t x, std::int32_t y,
                                                       std::string type)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y), type(std::move(type)) {
    // The parameter hides the member of the same name and was moved from in the initializer list,
    // so the body has to read this->type.
    if (this->type != TYPE_AIR && this->type != TYPE_ATT && this->type != TYPE_DEF) {
        // Nothing to show: the effect finishes at its first update after the trigger.
        platform::trace("SupplyTorpedoExplodeEffect: unknown supply type", this->type);
        return;
    }
    auto load = [&](const std::string& piece) {
        const std::int32_t slot =
            addBitmapData(scaledArt("Torpedo_" + this->type + "_" + piece, 4 * Main::mcScaler));
        loaded.push_back(slot);
        return slot;
    };
    torpedoBoosterId = load("Booster");
    torpedoBottomId = load("Bottom");
    torpedoHeadId = load("Head");
    torpedoTopId = load("Top");
}

void SupplyTorpedoExplodeEffect::dispose() {
    // Walking `loaded` instead of the four ids means that no -1 is passed on after an unknown
    // type, and clearing it makes a second call unload nothing.
    for (const std::int32_t slot : loaded) {
        unloadBitmapData(slot);
    }
    loaded.clear();
    ParticleManager::dispose();
}

std::int32_t SupplyTorpedoExplodeEffect::update() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    return ParticleManager::update();
}

void SupplyTorpedoExplodeEffect::trigger(std::int32_t x, std::int32_t y) {
    worldPos = {double(x), double(y)};
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
    isTriggered = true;
    if (loaded.empty()) {
        return;
    }
    const double bs = Main::bitmapScaler;
    const double mc = Main::mcScaler;
    auto add = [&](std::int32_t slot, double oy, double vx, double vy, double r0, double r1) {
        ParticleValues v;
        v.maxLife = LIFE;
        v.startPosX = -32 * mc;
        v.startPosY = oy * mc;
        v.velX = vx;
        v.velY = vy;
        v.driftY = -0.04 / 3 * bs;
        v.startRot = r0;
        v.endRot = r1;
        addParticle(std::make_shared<vorn::bitmapparticle::Particle>(this, bitmapDataAt(slot), v));
    };
    // The offsets stack booster, bottom, top and head from -288 down to 0. The first two start
    // upwards and the last two downwards; in each pair one goes left turning negative, the other
    // right turning positive.
    add(torpedoBoosterId, -288, -0.3 / 3 * bs, -0.2 / 3 * bs, -0.2, -1);
    add(torpedoBottomId, -224, 0.3 / 3 * bs, -0.2 / 3 * bs, 0.2, 1);
    add(torpedoTopId, -64, -1.3 / 3 * bs, 0.8 / 3 * bs, -0.2, -1);
    add(torpedoHeadId, 0, 1.0 / 3 * bs, 0.8 / 3 * bs, 0.2, 1);
}

} // namespace game
