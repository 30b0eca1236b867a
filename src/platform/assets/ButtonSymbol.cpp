// Button instances: each state a fresh instance of its symbol.
#include "platform/assets/ButtonSymbol.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/display/SimpleButton.h"

#include <algorithm>

namespace platform {

// References and building treat the four states differently: the name list holds each symbol once,
// up first, while each state gets its own created instance, even where two states name the same
// symbol.
std::vector<std::string> ButtonSymbol::references() const {
    std::vector<std::string> names{upSymbol};
    for (const std::string* s : {&overSymbol, &downSymbol, &hitSymbol}) {
        if (std::find(names.begin(), names.end(), *s) == names.end()) {
            names.push_back(*s);
        }
    }
    return names;
}

std::shared_ptr<DisplayObject> ButtonSymbol::build(AssetLibrary& library) const {
    // A name the library can't find reaches the button as nullptr.
    return make<SimpleButton>(library.create(upSymbol), library.create(overSymbol),
                              library.create(downSymbol), library.create(hitSymbol));
}

} // namespace platform
