// One particle effect: it draws its particles into one target container, keeps the live ones and
// the ended ones for reuse, and shares its pictures with every other effect through one table.
// Each kind of effect is a subclass that says how it emits and when it has finished.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/Particle.h"
#include "vorn/bitmapparticle/ParticleValues.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObjectContainer;
} // namespace platform

namespace vorn::bitmapparticle {

class ParticleManager {
public:
    ParticleManager(platform::DisplayObjectContainer* target, std::int32_t x = 0,
                    std::int32_t y = 0, std::int32_t cacheRandomCount = 0);
    virtual ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Re-arms a pooled effect: only the target and the position change.
    virtual void init(platform::DisplayObjectContainer* target, std::int32_t x = 0,
                      std::int32_t y = 0);
    // Takes every particle off the target and lets go of them. The shared table stays.
    virtual void dispose();
    // Whether ended particles are pooled, and whether the owner may pool the effect.
    virtual bool isCachable() const { return true; }
    virtual bool isFinished() const { return false; }
    // One tick of every live particle; the number that ended.
    virtual std::int32_t update();

    // The shared table: the highest empty slot takes the picture, else it is appended.
    static std::int32_t addBitmapData(std::shared_ptr<platform::BitmapData> picture);
    // Frees the slot's pixels at once and empties it.
    static void unloadBitmapData(std::int32_t id);
    // The slot's picture; nullptr for an empty or unknown slot.
    static std::shared_ptr<platform::BitmapData> bitmapDataAt(std::int32_t id);
    static const std::vector<std::shared_ptr<platform::BitmapData>>& bitmapDataList();

    // An art picture drawn scaled into a new transparent picture of the art's size times the
    // factor, cut to whole pixels. Missing art gives a small placeholder and a trace line.
    static std::shared_ptr<platform::BitmapData> scaledArt(const std::string& assetClass,
                                                           double factor);
    // An opaque picture of one colour (0xRRGGBB).
    static std::shared_ptr<platform::BitmapData>
    solidPicture(std::int32_t width, std::int32_t height, std::uint32_t rgb);

    void addParticle(std::shared_ptr<Particle> particle);

    const std::vector<std::shared_ptr<Particle>>& activeParticles() const { return activeList; }
    const std::vector<std::shared_ptr<Particle>>& freeParticles() const { return freeList; }
    platform::DisplayObjectContainer* target() const { return target_; }

    bool isFloor = false;
    double floorPos = 0;
    // The origin in the target's coordinates; every particle is drawn at pos plus its offset.
    platform::Point pos;

protected:
    double rand();

    // Emits one particle of class P: at a capped kind's cap the first live particle is re-armed
    // instead (nothing when none lives); else a pooled particle is re-armed, or a new one built.
    // `count` is the kind's live count (nullptr for kinds without a cap).
    template <class P>
    Particle* emit(std::int32_t* count, std::int32_t cap,
                   const std::shared_ptr<platform::BitmapData>& picture,
                   const ParticleValues& values) {
        if (count != nullptr && *count >= cap) {
            if (activeList.empty()) {
                return nullptr;
            }
            activeList.front()->init(picture, values);
            return activeList.front().get();
        }
        Particle* emitted = nullptr;
        if (!freeList.empty()) {
            auto particle = std::move(freeList.back());
            freeList.pop_back();
            particle->init(picture, values);
            emitted = particle.get();
            addParticle(std::move(particle));
        } else {
            auto particle = std::make_shared<P>(this, picture, values);
            emitted = particle.get();
            addParticle(std::move(particle));
        }
        if (count != nullptr) {
            ++*count;
        }
        return emitted;
    }

    std::vector<std::shared_ptr<Particle>> activeList;
    std::vector<std::shared_ptr<Particle>> freeList;

private:
    // Off whatever container shows it (a re-armed effect may have moved to another layer).
    static void takeOff(Particle& particle);

    platform::DisplayObjectContainer* target_;
    bool isCacheRandom = false;
    std::vector<double> randomCache;
    std::int32_t nextRandIdx = 0;
};

} // namespace vorn::bitmapparticle
