// One process-wide set of render hooks.
#include "platform/render/Install.h"

#include "platform/render/CairoRenderHooks.h"

namespace platform::render {

namespace {
CairoRenderHooks& hooks() {
    // Never destroyed: freeing its caches one by one would only lengthen the exit, and the
    // process hands all of it back at once.
    static CairoRenderHooks* instance = new CairoRenderHooks();
    return *instance;
}
} // namespace

void install() {
    setRenderHooks(&hooks());
}

TreeRenderer& sharedRenderer() {
    install();
    return hooks().renderer();
}

} // namespace platform::render
