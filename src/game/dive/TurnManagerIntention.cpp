// The intention record and its text form.
#include "game/dive/TurnManagerIntention.h"

#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/world/TileNode.h"

#include <sstream>

namespace game {

// Stores one intention's values as given and renders them as a single line of text. The raw
// pointers are kept without ownership and the target actor only weakly, so the text form has to
// lock it before reading it. Nulls are allowed throughout.
TurnManagerIntention::TurnManagerIntention(std::string type, Actor* sourceActor,
                                           TileNode* targetTile, std::weak_ptr<Actor> targetActor,
                                           bool isPlayer, TileNode* targetActorNode)
    : type(std::move(type)), sourceActor(sourceActor), targetTile(targetTile),
      targetActor(std::move(targetActor)), isPlayer(isPlayer), targetActorNode(targetActorNode) {}

namespace {
std::string actorText(const Actor* actor) {
    if (actor == nullptr) {
        return "null";
    }
    if (actor->actorDef) {
        return "[Actor " + actor->actorDef->assetClass + "]";
    }
    return "[Actor]";
}
} // namespace

std::string TurnManagerIntention::toString() const {
    std::ostringstream out;
    const std::string source =
        sourceActor != nullptr && sourceActor->actorDef ? sourceActor->actorDef->assetClass : "";
    // The pointer returned by lock() lives until the end of this whole statement, so the raw
    // pointer handed to actorText stays valid while the text is built. An expired target prints as
    // "null".
    out << "Intention: " << type << ", " << status << ", " << source << ", "
        << (targetTile != nullptr ? targetTile->toString() : std::string("null")) << ", "
        << actorText(targetActor.lock().get()) << ", " << (isPlayer ? "true" : "false");
    return out.str();
}

} // namespace game
