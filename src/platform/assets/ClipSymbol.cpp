// Clip instances: a MovieClip on the shared timeline.
#include "platform/assets/ClipSymbol.h"

#include "platform/display/MovieClip.h"

#include <algorithm>

namespace platform {

// The dependency list comes from the timeline's placed children, each symbol once in order of
// first placement, while building hands the timeline itself to a new clip, uncopied.
std::vector<std::string> ClipSymbol::references() const {
    std::vector<std::string> names;
    for (const TimelineChild& c : timeline_->children) {
        if (std::find(names.begin(), names.end(), c.symbol) == names.end()) {
            names.push_back(c.symbol);
        }
    }
    return names;
}

std::shared_ptr<DisplayObject> ClipSymbol::build(AssetLibrary&) const {
    return MovieClip::create(timeline_);
}

} // namespace platform
