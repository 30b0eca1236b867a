// One process-wide set of render hooks.
#include "platform/render/Install.h"

#include "platform/render/CairoRenderHooks.h"

namespace platform::render {

namespace {
CairoRenderHooks& hooks() {
    static CairoRenderHooks instance;
    return instance;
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
