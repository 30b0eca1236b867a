// A scenery clip of the placed data: held on its first frame until it first comes into view,
// then left to run on its own timeline.
#pragma once

#include "game/actors/Actor.h"

#include <memory>

namespace platform {
class MovieClip;
}

namespace game {

struct ActorParts;

class AnimatedScenery : public Actor {
public:
    AnimatedScenery(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz, bool flipVert,
                    std::int32_t zOrder, std::optional<std::string> name, std::int32_t toughness,
                    std::shared_ptr<platform::MovieClip> clip, TileNode* originTile,
                    std::shared_ptr<ActorDef> actorDef);
    static std::shared_ptr<Actor> make(const ActorParts& parts);

    void viewed() override;
    void dispose() override { renderObject.reset(); }

    bool isPlay = false;

private:
    std::shared_ptr<platform::MovieClip> clip;
};

} // namespace game
