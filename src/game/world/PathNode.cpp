// One record of a path search.
#include "game/world/PathNode.h"

#include "game/world/TileNode.h"

namespace game {

std::string PathNode::toString() const {
    return mapNode ? mapNode->toString() : std::string();
}

} // namespace game
