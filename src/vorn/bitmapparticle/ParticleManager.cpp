// The shared picture table lives for the whole run; effects that load pictures of their own for
// one use unload them in their own dispose, and later loads take the freed slots highest first.
#include "vorn/bitmapparticle/ParticleManager.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Symbol.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Matrix.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace vorn::bitmapparticle {

namespace {
// The list is built on the first call, so it exists whichever caller comes first. The reference
// lets the static methods edit the one shared list.
std::vector<std::shared_ptr<platform::BitmapData>>& table() {
    static std::vector<std::shared_ptr<platform::BitmapData>> list;
    return list;
}

// Shown where art is missing: a magenta square that says something is wrong.
constexpr std::uint32_t PLACEHOLDER_COLOUR = 0xFF00FF;
constexpr std::int32_t PLACEHOLDER_SIZE = 8;
} // namespace

// With a positive cacheRandomCount the random numbers are drawn once here and replayed by rand;
// with zero or less, rand draws a new one each time.
ParticleManager::ParticleManager(platform::DisplayObjectContainer* target, std::int32_t x,
                                 std::int32_t y, std::int32_t cacheRandomCount)
    : pos(x, y), target_(target) {
    if (cacheRandomCount > 0) {
        randomCache.reserve(static_cast<std::size_t>(cacheRandomCount));
        for (std::int32_t i = 0; i < cacheRandomCount; ++i) {
            randomCache.push_back(platform::random().cosmeticUniform());
        }
        isCacheRandom = true;
    }
}

ParticleManager::~ParticleManager() = default;

// Particles already live stay in their old container, but their next update places them around the
// new position.
void ParticleManager::init(platform::DisplayObjectContainer* target, std::int32_t x,
                           std::int32_t y) {
    target_ = target;
    pos = {double(x), double(y)};
}

// Pictures are released particle by particle before the lists are cleared, so a particle still
// held elsewhere does not keep its picture alive. Pooled particles need no takeOff, as update
// removed them from display when they ended.
void ParticleManager::dispose() {
    for (auto& particle : activeList) {
        takeOff(*particle);
        particle->setBitmapData(nullptr);
    }
    activeList.clear();
    for (auto& particle : freeList) {
        particle->setBitmapData(nullptr);
    }
    freeList.clear();
}

// Walks from the back so that an ended particle's place can be filled by the last one, which has
// already had its tick. With A B C D and B ending, D moves to slot 1 and the walk goes on to A.
// The list therefore does not keep the order of emission.
std::int32_t ParticleManager::update() {
    std::int32_t ended = 0;
    for (std::size_t i = activeList.size(); i-- > 0;) {
        Particle& particle = *activeList[i];
        bool alive = particle.update();
        // The floor is tested after the move, and a particle exactly on it lives on.
        if (alive && isFloor && particle.y() > floorPos) {
            alive = false;
        }
        if (alive) {
            continue;
        }
        ++ended;
        takeOff(particle);
        // The pool must take its pointer before the slot is overwritten below; without pooling,
        // the list may hold the last owner and the particle goes with it.
        if (isCachable()) {
            freeList.push_back(activeList[i]);
        }
        activeList[i] = std::move(activeList.back());
        activeList.pop_back();
    }
    return ended;
}

// The returned index is the picture's id. The list never shrinks or shifts, so other ids stay
// valid. With slots 1 and 3 of five empty, successive pictures get 3, then 1, then 5.
std::int32_t ParticleManager::addBitmapData(std::shared_ptr<platform::BitmapData> picture) {
    auto& list = table();
    for (std::size_t i = list.size(); i-- > 0;) {
        if (!list[i]) {
            list[i] = std::move(picture);
            return static_cast<std::int32_t>(i);
        }
    }
    list.push_back(std::move(picture));
    return static_cast<std::int32_t>(list.size() - 1);
}

void ParticleManager::unloadBitmapData(std::int32_t id) {
    auto& list = table();
    // Unloading a slot twice ends here with a trace line, since the first call left it empty.
    if (id < 0 || id >= static_cast<std::int32_t>(list.size()) || !list[id]) {
        platform::trace("ParticleManager: no picture in slot", id);
        return;
    }
    // Dropping the pointer alone would keep the pixels for as long as a particle still shares the
    // picture, so they are disposed explicitly first.
    list[id]->dispose();
    list[id].reset();
}

std::shared_ptr<platform::BitmapData> ParticleManager::bitmapDataAt(std::int32_t id) {
    const auto& list = table();
    if (id < 0 || id >= static_cast<std::int32_t>(list.size())) {
        return nullptr;
    }
    return list[id];
}

const std::vector<std::shared_ptr<platform::BitmapData>>& ParticleManager::bitmapDataList() {
    return table();
}

// Bitmap symbols are drawn straight from their pixels; other kinds are first built as a display
// object and then drawn. If either lookup yields nothing, control falls through to the
// placeholder, so callers get a usable picture.
std::shared_ptr<platform::BitmapData> ParticleManager::scaledArt(const std::string& assetClass,
                                                                 double factor) {
    auto& library = platform::assets();
    platform::Matrix m;
    m.scale(factor, factor);
    // Whole-number scales keep the pixel look; anything else is smoothed.
    const bool smoothing = factor != std::floor(factor);
    const platform::Symbol* symbol = library.has(assetClass) ? library.symbol(assetClass) : nullptr;
    if (symbol != nullptr && symbol->kind() == platform::Symbol::Kind::Bitmap) {
        if (auto art = library.bitmapData(assetClass)) {
            auto scaled = std::make_shared<platform::BitmapData>(art->width() * factor,
                                                                 art->height() * factor, true, 0);
            scaled->draw(art, &m, nullptr, smoothing);
            return scaled;
        }
    } else if (symbol != nullptr) {
        if (auto art = library.create(assetClass)) {
            // Bounds are taken in the object's own coordinates, and the size runs from its origin
            // to the right and bottom edges: a right edge of 30 at factor 0.5 gives a width of 15.
            // The minimum of 1 keeps tiny art from giving an empty picture.
            const platform::Rectangle bounds = art->getBounds(art.get());
            auto scaled = std::make_shared<platform::BitmapData>(
                std::max(1.0, bounds.right() * factor), std::max(1.0, bounds.bottom() * factor),
                true, 0);
            scaled->draw(*art, &m, nullptr, smoothing);
            // The object was built only to be drawn, and the picture now holds its pixels.
            art->dispose();
            return scaled;
        }
    }
    platform::trace("Particle art not found:", assetClass);
    return solidPicture(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, PLACEHOLDER_COLOUR);
}

std::shared_ptr<platform::BitmapData>
ParticleManager::solidPicture(std::int32_t width, std::int32_t height, std::uint32_t rgb) {
    // Sizes below 1 become 1. The mask drops whatever lies above the colour and full opacity is
    // put there: 0x12345678 becomes 0xFF345678.
    return std::make_shared<platform::BitmapData>(std::max(1, width), std::max(1, height), false,
                                                  0xFF000000u | (rgb & 0xFFFFFFu));
}

void ParticleManager::addParticle(std::shared_ptr<Particle> particle) {
    // Without a target the particle still joins the live list and ticks, only undisplayed. The
    // child is added first because the move below empties the pointer.
    if (target_ != nullptr) {
        target_->addChild(particle);
    }
    activeList.push_back(std::move(particle));
}

void ParticleManager::takeOff(Particle& particle) {
    if (auto* parent = particle.parent()) {
        parent->removeChild(&particle);
    }
}

double ParticleManager::rand() {
    if (isCacheRandom) {
        // The index advances before reading, so a cache of three is replayed as entries 1, 2, 0, 1
        // and so on.
        ++nextRandIdx;
        if (nextRandIdx >= static_cast<std::int32_t>(randomCache.size())) {
            nextRandIdx = 0;
        }
        return randomCache[static_cast<std::size_t>(nextRandIdx)];
    }
    return platform::random().cosmeticUniform();
}

} // namespace vorn::bitmapparticle
