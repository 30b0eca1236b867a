// A scenery clip that starts the first time the diver could see it.
#include "game/actors/AnimatedScenery.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "platform/display/MovieClip.h"
#include "platform/trace/Trace.h"

namespace game {

namespace {
// Holds a scenery clip on its first frame, deaf to the mouse and at the game's scale, until
// viewed() is first called and sets it running. The base actor and this class share the one clip,
// the base as its render object and this class to start playback.
std::shared_ptr<platform::MovieClip> stillClip(const std::shared_ptr<platform::MovieClip>& clip) {
    if (clip) {
        clip->gotoAndStop(1);
        clip->setMouseEnabled(false);
        clip->setMouseChildren(false);
        clip->setScaleX(Main::mcScaler);
        clip->setScaleY(Main::mcScaler);
    }
    return clip;
}
} // namespace

// The base is built before the member, so stillClip() gets the clip before std::move empties the
// parameter.
AnimatedScenery::AnimatedScenery(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz,
                                 bool flipVert, std::int32_t zOrder,
                                 std::optional<std::string> name, std::int32_t toughness,
                                 std::shared_ptr<platform::MovieClip> clip, TileNode* originTile,
                                 std::shared_ptr<ActorDef> actorDef)
    : Actor(x, y, rotation, flipHoriz, flipVert, zOrder, std::move(name), toughness,
            stillClip(clip), originTile, std::move(actorDef)),
      clip(std::move(clip)) {}

// Gives null when the art is not a movie clip; `parts.def` must be set, as it is read without a
// test.
std::shared_ptr<Actor> AnimatedScenery::make(const ActorParts& parts) {
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(parts.art);
    const ActorDef& def = *parts.def;
    if (!clip) {
        platform::trace("Scenery art is no clip: " + def.assetClass);
        return nullptr;
    }
    return std::make_shared<AnimatedScenery>(def.x, def.y, def.rotation, def.flipHoriz,
                                             def.flipVert, def.zOrder, def.instanceName,
                                             def.toughness, clip, parts.originTile, parts.def);
}

// `isPlay` latches on the first view, so later views do not restart the clip.
void AnimatedScenery::viewed() {
    if (isPlay || !clip) {
        return;
    }
    clip->play();
    isPlay = true;
}

} // namespace game
